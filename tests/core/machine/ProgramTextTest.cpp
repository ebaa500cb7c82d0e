/*
 * Checks how program lines become instructions and how a leading * or # sets the start or end
 * state. Tabs part a line into state, read symbol, write symbol with direction, and next state; an
 * empty first column takes over the state of the line before. Both test groups run a table of
 * named cases through Parse, and the second also reads the markers left in the machine.
 */
#include "QuendalImpl.h"
#include "SampleMachine.h"

#include <gtest/gtest.h>

// It has to stand in the global namespace beside tqdlInstruction, because GoogleTest finds it by
// argument-dependent lookup; failures then show the fields instead of raw bytes.
void PrintTo(const tqdlInstruction& i, std::ostream* out)
{
    *out << "{\"" << i.State << "\",\"" << i.ReadSymbol << "\",\"" << i.WriteSymbol << "\","
         << (i.MoveLeft ? "L" : "R") << ",\"" << i.NextState << "\"}";
}

namespace {

using Instr = tqdlInstruction;

// The result holds copies, since the machine owns its instructions through pointers; q keeps the
// start and end state, which the marker tests read afterwards.
std::vector<Instr> Parse(const TLineList& lines, TQuendal& q)
{
    q.LoadProgram(lines);
    std::vector<Instr> result;
    for (const auto& i : q.Instructions)
        result.push_back(*i);
    return result;
}

struct ParseCase {
    const char* name;
    friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
    TLineList lines;
    std::vector<Instr> expected;
};

class ProgramText : public testing::TestWithParam<ParseCase> {};

TEST_P(ProgramText, parsesLinesIntoInstructions)
{
    TQuendal q;
    EXPECT_EQ(Parse(GetParam().lines, q), GetParam().expected);
}

const bool L = true, R = false;

// The direction is left only for an exact word, so " L" with its space, "L,x" and "lin" give
// right. A comma, not a tab, ends the write column: in "1\t1\t0\t1" the last tab is dropped, and 0
// and 1 join to 01. The state passes on over an empty line but not over a comment line, after
// which "\t3" gets an empty state.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramText,
    testing::Values(
        ParseCase{"fullLine", {"a\tb\tc,l\td"}, {{"a", "b", "c", L, "d"}}},
        ParseCase{"directionWordsLeft",
                  {"a\t1\t0,L", "a\t2\t0,LINKS", "a\t3\t0,Left", "a\t4\t0,left"},
                  {{"a", "1", "0", L, ""}, {"a", "2", "0", L, ""}, {"a", "3", "0", L, ""}, {"a", "4", "0", L, ""}}},
        ParseCase{"directionWordsRight",
                  {"a\t1\t0,R", "a\t2\t0,rechts", "a\t3\t0, L", "a\t4\t0,L,x", "a\t5\t0,", "a\t6\t0,lin"},
                  {{"a", "1", "0", R, ""}, {"a", "2", "0", R, ""}, {"a", "3", "0", R, ""},
                   {"a", "4", "0", R, ""}, {"a", "5", "0", R, ""}, {"a", "6", "0", R, ""}}},
        ParseCase{"tabInsideWriteColumnIsDropped", {"1\t1\t0\t1"}, {{"1", "1", "01", R, ""}}},
        ParseCase{"furtherTabsInNextStateAreIgnored", {"a\tb\tc,r\tn\tm\t"}, {{"a", "b", "c", R, "nm"}}},
        ParseCase{"commaOutsideWriteColumnIsOrdinary", {"a,b\tc,d\te,r\tf,g"}, {{"a,b", "c,d", "e", R, "f,g"}}},
        ParseCase{"commentEndsTheLineInAnyColumn", {"a\tb\tc;x,l\td"}, {{"a", "b", "c", R, ""}}},
        ParseCase{"controlCodesBelow21AreDropped",
                  {std::string("a\x01\x14" "b\t\x15\t\x7f,r\t\x0b" "n")},
                  {{"ab", "\x15", "\x7f", R, "n"}}},
        ParseCase{"spacesBelongToNames", {" ", "  ;indented comment", "a\tb\tc,r\t2 "},
                  {{" ", "", "", R, ""}, {"  ", "", "", R, ""}, {"a", "b", "c", R, "2 "}}},
        ParseCase{"tabIndentedCommentAndTabsOnlyGiveNothing", {"\t;comment", "\t\t\t", ";x"}, {}},
        ParseCase{"lineEndingRightAfterCommaOrOpeningTabGivesNothing", {"\t\t,", "\t\t,\t"}, {}},
        ParseCase{"tabsAroundACommaInheritTheState", {"q\tx", "\t\t,\t\t"},
                  {{"q", "x", "", R, ""}, {"q", "", "", R, ""}}},
        ParseCase{"emptyLineKeepsInheritanceCommentLineBreaksIt",
                  {"q\t1", "", "\t2", ";c", "\t3"},
                  {{"q", "1", "", R, ""}, {"q", "2", "", R, ""}, {"", "3", "", R, ""}}},
        ParseCase{"utf8BytesAreOrdinaryCharacters", {"z\xC3\xA4\t\xE2\x82\xAC\t\xC3\x9F,R\tn"},
                  {{"z\xC3\xA4", "\xE2\x82\xAC", "\xC3\x9F", R, "n"}}},
        ParseCase{"sampleProgram", SampleProgramLines(),
                  {{"1", "1", "0", R, "1"}, {"1", "0", "0", R, "2"}, {"2", "", "", R, ""}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

struct MarkerCase {
    const char* name;
    friend void PrintTo(const MarkerCase& c, std::ostream* out) { *out << c.name; }
    TLineList lines;
    std::vector<std::string> states; // State of each instruction
    std::string start, end;
};

class ProgramMarkers : public testing::TestWithParam<MarkerCase> {};

TEST_P(ProgramMarkers, setStartAndEndState)
{
    TQuendal q;
    // Preset values tell a program without markers, which leaves them alone, from one whose lone
    // marker sets an empty state.
    q.StartState = "old start";
    q.EndState = "old end";
    std::vector<std::string> states;
    for (const Instr& i : Parse(GetParam().lines, q))
        states.push_back(i.State);
    EXPECT_EQ(states, GetParam().states);
    EXPECT_EQ(q.StartState, GetParam().start);
    EXPECT_EQ(q.EndState, GetParam().end);
}

// On each line * is looked for before #, and each once. "*#x" therefore gives start "#x" and then
// end "x". With "#*x" only the # comes off, leaving state "*x"; the next line inherits it, and
// there the * comes off and sets start "x".
INSTANTIATE_TEST_SUITE_P(
    Markers, ProgramMarkers,
    testing::Values(
        MarkerCase{"sample", SampleProgramLines(), {"1", "1", "2"}, "1", "2"},
        MarkerCase{"noMarkersKeepTheOldValues", {"a\tb"}, {"a"}, "old start", "old end"},
        MarkerCase{"loneMarkersSetEmptyStates", {"*", "#"}, {"", ""}, "", ""},
        MarkerCase{"lastMarkedLineWins", {"*a", "*b", "#c", "#d"}, {"a", "b", "c", "d"}, "b", "d"},
        MarkerCase{"startThenEnd", {"*#x"}, {"x"}, "#x", "x"},
        MarkerCase{"endThenStartIsTakenAtTheNextInheritingLine", {"#*x", "\ta", "\tb"}, {"*x", "x", "x"}, "x",
                   "*x"},
        MarkerCase{"inheritedStateHasLostItsMarker", {"*1\ta", "\tb"}, {"1", "1"}, "1", "old end"}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

TEST(ProgramTextLoad, replacesTheTableAndTouchesNoRunState)
{
    TQuendal q;
    q.LoadTape({"t"});
    q.State = "running";
    q.Position = 3;
    q.Steps = 9;
    q.Halted = true;
    // Two loads in a row show that the second table replaces the first instead of adding to it.
    q.LoadProgram({"a\tb", "c\td"});
    q.LoadProgram({"e\tf"});
    ASSERT_EQ(q.Instructions.size(), 1u);
    EXPECT_EQ(q.Instructions[0]->State, "e");
    EXPECT_EQ(q.State, "running");
    EXPECT_EQ(q.Position, 3);
    EXPECT_EQ(q.Steps, 9);
    EXPECT_TRUE(q.Halted);
    EXPECT_EQ(q.Tape, TLineList({"t"}));
}

} // namespace
