/*
 * Checks the two conversions between a word and tape cells: without spaces a word gives one cell
 * per UTF-8 character, with spaces one per separated symbol.
 */
#include "TapeWord.h"

#include <gtest/gtest.h>

TEST(TapeWord, aWordGivesOneCellPerCharacterOrPerSpaceSeparatedSymbol)
{
    const struct {
        std::string word;
        TLineList cells;
    } cases[] = {
        {"", {}},
        {"1011", {"1", "0", "1", "1"}},
        {"\xC3\xA4\xC3\xB6x", {"\xC3\xA4", "\xC3\xB6", "x"}}, // umlauts stay whole
        {"ab c d", {"ab", "c", "d"}},
        {"  ab   c ", {"ab", "c"}}, // runs of spaces separate once
        {"\xE2\x90\xA3 _", {"\xE2\x90\xA3", "_"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellsOfWord(c.word), c.cells) << c.word;
}

TEST(TapeWord, cellsReadBackAsTheSameCellsFromTheirWord)
{
    // A symbol longer than one character, as in {"a", "bc"}, forces the spaced form; joined as
    // "abc" it would read back as three cells.
    const TLineList tapes[] = {
        {"1", "0", "1"},
        {"ab", "c", "d"},
        {"\xC3\xA4", "x"},
        {"a", "bc"},
        {},
    };
    for (const TLineList& cells : tapes)
        EXPECT_EQ(CellsOfWord(WordOfCells(cells)), cells) << WordOfCells(cells);
    EXPECT_EQ(WordOfCells({"1", "0", "1"}), "101");
    EXPECT_EQ(WordOfCells({"ab", "c"}), "ab c");
}
