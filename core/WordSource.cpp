#include "WordSource.h"

uint64_t WordCount(size_t symbols, int64_t maxLength, uint64_t limit)
{
    uint64_t total = 0, ofLength = 1;
    for (int64_t length = 0; length <= maxLength; ++length) {
        total += ofLength;
        if (total > limit)
            return limit + 1;
        if (symbols > 1 && ofLength > limit / symbols)
            ofLength = limit + 1; // the next length alone is past the limit
        else
            ofLength *= symbols;
        if (symbols == 0)
            break;
    }
    return total;
}

std::vector<TWord> AllWords(const TWord& alphabet, int64_t maxLength)
{
    std::vector<TWord> words{TWord()};
    // The words of one length are those of the length before, each followed by every symbol;
    // taking them in order keeps the alphabet's order at every position.
    for (size_t first = 0; !alphabet.empty() && int64_t(words.back().size()) < maxLength;) {
        const size_t last = words.size();
        for (size_t i = first; i < last; ++i)
            for (const std::string& symbol : alphabet) {
                TWord word = words[i];
                word.push_back(symbol);
                words.push_back(std::move(word));
            }
        first = last;
    }
    return words;
}

uint64_t RandomBelow(std::mt19937_64& random, uint64_t bound)
{
    // Draws past the last whole multiple of bound are drawn again, so every remainder is as likely.
    const uint64_t span = std::mt19937_64::max() - std::mt19937_64::min();
    const uint64_t limit = span - (span % bound + 1) % bound;
    uint64_t draw = 0;
    do
        draw = random() - std::mt19937_64::min();
    while (draw > limit);
    return draw % bound;
}

std::vector<TWord> RandomWords(const TWord& alphabet, int64_t shortest, int64_t longest, int64_t count,
                               std::mt19937_64& random)
{
    std::vector<TWord> words;
    for (int64_t n = 0; n < count; ++n) {
        const auto length = shortest + int64_t(RandomBelow(random, uint64_t(longest - shortest) + 1));
        TWord word;
        for (int64_t i = 0; i < length; ++i)
            word.push_back(alphabet[RandomBelow(random, alphabet.size())]);
        words.push_back(std::move(word));
    }
    return words;
}
