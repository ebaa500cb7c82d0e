/*
 * Converts between a tape's cells and one line of text. Both directions tell characters apart by
 * UTF-8 continuation bytes alone, without checking that a sequence is complete.
 */
#include "TapeWord.h"

#include <algorithm>

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether text is one UTF-8 character (a byte that is not UTF-8 counts as one too).
bool IsOneCharacter(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin() + 1, text.end(), IsContinuationByte);
}

} // namespace

TLineList CellsOfWord(const std::string& word)
{
    TLineList cells;
    if (word.find(' ') != std::string::npos) {
        for (size_t start = 0; start <= word.size();) {
            // Two spaces in a row, or one at either end, give end == start and no cell; after the
            // last piece start passes the size and the loop ends.
            const size_t end = std::min(word.find(' ', start), word.size());
            if (end > start)
                cells.push_back(word.substr(start, end - start));
            start = end + 1;
        }
        return cells;
    }
    for (const char c : word) {
        // The bytes C3 A9 become one cell; a continuation byte at the very start has no cell to
        // join and opens its own.
        if (IsContinuationByte(c) && !cells.empty())
            cells.back() += c;
        else
            cells.emplace_back(1, c);
    }
    return cells;
}

std::string WordOfCells(const TLineList& cells)
{
    // A cell that is itself a space rules out running together, as CellsOfWord would split the
    // word there.
    const bool characters =
        std::all_of(cells.begin(), cells.end(), [](const std::string& cell) { return IsOneCharacter(cell) && cell != " "; });
    std::string word;
    for (const std::string& cell : cells) {
        if (!characters && !word.empty())
            word += ' ';
        word += cell;
    }
    return word;
}
