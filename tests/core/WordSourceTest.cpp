/*
 * Checks the generation of words over an alphabet, both exhaustively up to a length and at random
 * from a seeded engine, together with the counting of words and the drawing of bounded numbers.
 * Seeds are fixed, so a failure repeats on the next run.
 */
#include "WordSource.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const std::vector<std::string> PinnedWords{"a.a", "b.b.a", "", "b.a.b.a", "", "b.b.b.b"};

// The dots keep symbol boundaries visible: "ab" followed by "c" gives "ab.c", while "a" followed
// by "bc" gives "a.bc".
std::vector<std::string> Joined(const std::vector<TWord>& words)
{
    std::vector<std::string> texts;
    for (const TWord& word : words) {
        std::string text;
        for (const std::string& symbol : word)
            text += (text.empty() ? "" : ".") + symbol;
        texts.push_back(text);
    }
    return texts;
}

TEST(WordSource, allWordsGoByLengthThenInTheAlphabetsOrder)
{
    // "b" before "a": the alphabet's order, not the characters'.
    EXPECT_EQ(Joined(AllWords({"b", "a"}, 2)), (std::vector<std::string>{"", "b", "a", "b.b", "b.a", "a.b", "a.a"}));
    EXPECT_EQ(Joined(AllWords({"0", "1", "#"}, 0)), (std::vector<std::string>{""}));
    // Symbols of several characters stay whole.
    EXPECT_EQ(Joined(AllWords({"ab", "c"}, 2)), (std::vector<std::string>{"", "ab", "c", "ab.ab", "ab.c", "c.ab", "c.c"}));
    const std::vector<TWord> words = AllWords({"a", "b"}, 12);
    // Two symbols give 1 + 2 + 4 + ... + 4096 words for lengths 0 to 12, which is 2^13 - 1 = 8191.
    EXPECT_EQ(words.size(), 8191u);
    EXPECT_EQ(std::set<TWord>(words.begin(), words.end()).size(), words.size());
}

TEST(WordSource, wordCountStopsPastTheLimitWithoutOverflow)
{
    EXPECT_EQ(WordCount(2, 12, 1'000'000), 8191u);
    EXPECT_EQ(WordCount(1, 5, 100), 6u);
    EXPECT_EQ(WordCount(3, 0, 100), 1u);
    // Past the limit the result is limit + 1, whatever the true count.
    EXPECT_EQ(WordCount(2, 20, 100), 101u);
    // A 64-bit number cannot hold 1000^7, so the count has to stop before the powers grow that
    // far. With one symbol the sum grows by only 1 per length, and stopping early saves a billion
    // rounds.
    EXPECT_EQ(WordCount(1000, 1'000'000'000, 2'000'000), 2'000'001u);
    EXPECT_EQ(WordCount(1, 1'000'000'000, 50), 51u);
}

TEST(WordSource, randomWordsAreTheSameOnEveryStandardLibrary)
{
    // The engine's sequence is fixed by the standard, the mapping to ranges is ours: these
    // words come out the same on every system, and change only if the mapping does.
    std::mt19937_64 random(20'251'217);
    EXPECT_EQ(Joined(RandomWords({"a", "b", "c"}, 0, 4, 6, random)), PinnedWords);
}

TEST(WordSource, randomWordsKeepToTheirLengthsAndSymbols)
{
    std::mt19937_64 random(7);
    std::set<size_t> lengths;
    std::set<std::string> symbols;
    for (const TWord& word : RandomWords({"x", "yz"}, 2, 5, 400, random)) {
        lengths.insert(word.size());
        symbols.insert(word.begin(), word.end());
    }
    // Equality also demands that both bounds, 2 and 5, really occur among the 400 words.
    EXPECT_EQ(lengths, (std::set<size_t>{2, 3, 4, 5}));
    EXPECT_EQ(symbols, (std::set<std::string>{"x", "yz"}));
}

TEST(WordSource, randomBelowIsUniformAcrossAnOddBound)
{
    std::mt19937_64 random(1);
    int counts[3] = {};
    for (int i = 0; i < 30'000; ++i)
        ++counts[RandomBelow(random, 3)];
    // The standard deviation of each count is about 82, so 400 allows nearly five of them.
    for (const int count : counts)
        EXPECT_NEAR(count, 10'000, 400);
    EXPECT_EQ(RandomBelow(random, 1), 0u);
}

} // namespace
