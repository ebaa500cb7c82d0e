/*
 * Checks the findings that CheckProgram reports on a program text and the hint that CheckTapeBlank
 * gives on a tape. Tables pair small programs with the exact findings expected, built from the
 * same message texts the check uses. Other tests compare ReadProgramLines with what TQuendal loads
 * from the same text, feed in huge and random input, and run over the shipped examples, where a
 * false alarm would mislead.
 */
#include "ProgramCheck.h"
#include "ProgramCheckBlank.h"
#include "Messages.h"
#include "ProgramLines.h"
#include "QuendalImpl.h"
#include "SampleMachine.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

// Stands outside the unnamed namespace so that googletest finds it by argument-dependent lookup
// and prints a finding in readable form when a comparison fails.
void PrintTo(const TFinding& f, std::ostream* out)
{
    *out << "{" << f.Line << ", " << LevelText(f.Level) << ", \"" << f.Text << "\"}";
}

namespace {

constexpr auto W = TFindingLevel::Warning;
constexpr auto H = TFindingLevel::Hint;

// Expected texts are filled in from the message templates, so rewording a message does not break
// the tables, while a wrong name or line number in it still does.
std::string Fill(const char* text, std::initializer_list<std::string_view> args)
{
    return msg::FormatAll(text, args);
}

struct CheckCase {
    const char* name;
    // Googletest prints a parameter through this, so a failing entry shows its short name instead
    // of its bytes.
    friend void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }
    TLineList lines;
    std::vector<TFinding> expected;
};

class ProgramCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(ProgramCheck, reportsEachKindOfMistakeOnItsLine)
{
    // Whole lists are compared: an extra finding, a missing one or another order fails as much as
    // a wrong text.
    EXPECT_EQ(CheckProgram(GetParam().lines), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Findings, ProgramCheck,
    testing::Values(
        CheckCase{"spacesInsteadOfTabs",
                  {"*a\t1\t1,r\ta", "a 1 1,r a"},
                  {{2, W, Fill(msg::CheckNoTab, {"a 1 1,r a"})}}},
        CheckCase{"spacesInsideSeparatedNamesAreFine", {"*a b\t1 2\t1,r\ta b"}, {}},
        CheckCase{"tabOnlyInCommentDoesNotSeparate",
                  {"*a\t1\t1,r\ta", "a b;\tcomment"},
                  {{2, W, Fill(msg::CheckNoTab, {"a b"})}}},
        CheckCase{"misspeltDirectionShownAsWritten",
                  {"*a\t1\t1,lnks\ta", "a\t2\t2,LNKS\ta"},
                  {{1, W, Fill(msg::CheckUnknownDirection, {"lnks"})},
                   {2, W, Fill(msg::CheckUnknownDirection, {"LNKS"})}}},
        CheckCase{
            "directionWordsInAnyCase",
            {"*a\t1\t1,LINKS\ta", "a\t2\t2,Rechts\ta", "a\t3\t3,R\ta", "a\t4\t4,Left\ta", "a\t5\t5,right\ta"},
            {}},
        CheckCase{"spaceAfterCommaIsNoDirection",
                  {"*a\t1\t1, l\ta"},
                  {{1, W, Fill(msg::CheckUnknownDirection, {" l"})}}},
        CheckCase{"missingCommaLeavesNoDirection", {"*a\t1\t0\ta"}, {{1, W, msg::CheckNoDirection}}},
        CheckCase{"moveWithoutWrite", {"*a\t1\t,x\ta"}, {{1, W, Fill(msg::CheckUnknownDirection, {"x"})}}},
        CheckCase{"neitherWriteNorMoveIsFine", {"*a\t1", "a\t2\t,\ta"}, {}},
        CheckCase{"laterLineWinsForTheSameSituation",
                  {"*a\t1\t1,r\ta", "a\t1\t0,r\ta", "a\t1\t2,r\ta", "a\t2\t2,r\ta"},
                  {{1, W, Fill(msg::CheckShadowed, {"3", "a", "1"})},
                   {2, W, Fill(msg::CheckShadowed, {"3", "a", "1"})}}},
        CheckCase{"shadowedThroughInheritedState",
                  {"*a\t1\t1,r\ta", "", "\t1\t0,r\ta"},
                  {{1, W, Fill(msg::CheckShadowed, {"3", "a", "1"})}}},
        CheckCase{"sameSymbolInOtherStateIsFine", {"*a\t1\t1,r\tb", "b\t1\t1,r\ta"}, {}},
        CheckCase{"noStartMarker", {"a\t1\t1,r\ta"}, {{0, W, msg::CheckNoStart}}},
        CheckCase{"emptyProgram", {}, {{0, W, msg::CheckEmpty}}},
        CheckCase{"blankLinesAreEmptyToo", {"", " \t", "\x01"}, {{0, W, msg::CheckEmpty}}},
        CheckCase{"commentsOnly",
                  {";*a\t1\t1,r\ta", "\t;x"},
                  {{0, W, msg::CheckNoInstructionLine}, {0, W, msg::CheckNoStart}}},
        CheckCase{"tapeHandedInAsProgram",
                  {"0", "1", "_"},
                  {{0, W, msg::CheckNoInstructionLine}, {0, W, msg::CheckNoStart}}},
        CheckCase{"hashAloneAfterInstructionsIsFine", {"*a\t1\t1,r\t", "#"}, {}},
        CheckCase{"startMarkedTwice",
                  {"*a\t1\t1,r\tb", "*b\t1\t1,r\ta"},
                  {{1, W, Fill(msg::CheckOtherStart, {"a", "2", "b"})}}},
        CheckCase{"startMarkedTwiceWithOneName", {"*a\t1\t1,r\ta", "*a\t2\t2,r\ta"}, {}},
        CheckCase{"startMarkerOnInheritedState",
                  {"#*x\t1\t1,r\tx", "\t2\t2,r\tx"}, // the second line's inherited "*x" sets the start
                  {}},
        CheckCase{
            "endMarkedTwice",
            {"*a\t1\t1,r\tb", "#b", "#c"},
            {{2, W, Fill(msg::CheckOtherEnd, {"b", "3", "c"})}, {2, H, Fill(msg::CheckUnhandledNext, {""})}}},
        CheckCase{"startAndEndMarkedTogether", {"*#x\t1\t1,r\tx"}, {}}, // start "#x", end "x": one mark each
        CheckCase{
            "nextStateWithoutInstructions",
            {"*a\t1\t1,r\tb", "a\t2\t2,r\tb", "#c"},
            {{1, H, Fill(msg::CheckUnhandledNext, {"b"})}, {2, H, Fill(msg::CheckUnhandledNext, {"b"})}}},
        CheckCase{"endStateInstructionsLeadNowhere", {"*a\t1\t1,r\tb", "#b\t1\t1,r\tnowhere"}, {}}));

// Slips that look like something else are named as what they are, once, as a Warnung.
INSTANTIATE_TEST_SUITE_P(
    Slips, ProgramCheck,
    testing::Values(
        CheckCase{"endMarkWithTrailingSpace",
                  {"*a\t1\t1,r\tja", "#ja "},
                  {{1, H, Fill(msg::CheckUnhandledNext, {"ja"})}, {2, W, Fill(msg::CheckSpaceAtEnd, {"ja ", "ja"})}}},
        CheckCase{"stateWithSpacesAround",
                  {"* a\t1\t1,r\tb", "b \t1\t1,r\tb", " b\t2\t2,r\tb", "\t3\t3,r\tb", "#b"},
                  {{1, W, Fill(msg::CheckSpaceAtStart, {" a", "a"})},
                   {2, W, Fill(msg::CheckSpaceAtEnd, {"b ", "b"})},
                   {3, W, Fill(msg::CheckSpaceAtStart, {" b", "b"})}}}, // line 4 inherits " b": named once
        CheckCase{"symbolsWithSpaces",
                  {"*a\t1 \t 1,r\ta", "a\t 2 \t2,r\ta", "#e"},
                  {{1, W, Fill(msg::CheckSpaceAtEnd, {"1 ", "1"})},
                   {1, W, Fill(msg::CheckSpaceAtStart, {" 1", "1"})},
                   {2, W, Fill(msg::CheckSpaceAround, {" 2 ", "2"})}}},
        CheckCase{"nextStateWithTrailingSpace",
                  {"*a\t1\t1,r\t2 ", "#2"},
                  {{1, W, Fill(msg::CheckSpaceAtEnd, {"2 ", "2"})}}},
        CheckCase{"endMarkInNextStateColumn",
                  {"*los\t1\t1,r\tlos", "los\t_\t_,l\t#fertig"},
                  {{2, W, Fill(msg::CheckEndMarkInNext, {"#fertig", "fertig"})}}},
        CheckCase{"startMarkInNextStateColumn",
                  {"*los\t1\t1,r\t*los", "#fertig"},
                  {{1, W, Fill(msg::CheckStartMarkInNext, {"*los", "los"})}}},
        CheckCase{"typoOfAStateWithInstructions",
                  {"*zurueck\t1\t1,l\tzuruck", "zurueck\t_\t_,r\tpruefen", "pruefen\t1\t1,r\tprufen",
                   "\t0\t0,r\tpreufen", "\t_\t_,r\tnein", "#ja"},
                  {{1, W, Fill(msg::CheckNearName, {"zuruck", "zurueck"})},
                   {3, W, Fill(msg::CheckNearName, {"prufen", "pruefen"})},
                   {4, W, Fill(msg::CheckNearName, {"preufen", "pruefen"})},
                   {5, H, Fill(msg::CheckUnhandledNext, {"nein"})}}},
        CheckCase{"nearestStateIsNamed",
                  {"*abcdef\t1\t1,r\tabcdxy", "abcdxz\t1\t1,r\tabcdef", "#e"},
                  {{1, W, Fill(msg::CheckNearName, {"abcdxy", "abcdxz"})}}}));

// Names that are near but not slips: short names, numbered states, a case of its own.
INSTANTIATE_TEST_SUITE_P(
    NotSlips, ProgramCheck,
    testing::Values(
        CheckCase{"shortNames",
                  {"*a\t1\t1,r\tb", "a\t2\t2,r\tab", "#e"},
                  {{1, H, Fill(msg::CheckUnhandledNext, {"b"})}, {2, H, Fill(msg::CheckUnhandledNext, {"ab"})}}},
        CheckCase{"numberedStates",
                  {"*q1\t1\t1,r\tq2", "q2\t1\t1,r\tq12", "#q9"},
                  {{2, H, Fill(msg::CheckUnhandledNext, {"q12"})}}},
        CheckCase{"threeEditsAway", {"*zurueck\t1\t1,r\tzrck", "#ja"},
                  {{1, H, Fill(msg::CheckUnhandledNext, {"zrck"})}}},
        CheckCase{"spaceSymbolsAreSymbols", {"*a\t \t  ,r\ta", "#e"}, {}}));

// Machines as students write them: none of them is worth a finding.
TEST(ProgramCheckClassics, wellFormedMachinesGiveNoFindings)
{
    // Between them these use inherited states, full and short direction words in either case,
    // comments behind instructions and an end line with empty columns, so a check that grows too
    // strict about one of them shows up here.
    const std::vector<TLineList> machines = {
        SampleProgramLines(),
        {";Binaer um eins erhoehen", "*right\t0\t0,r\tright", "\t1\t1,r\tright", "\t_\t_,l\tcarry",
         "carry\t1\t0,l\tcarry", "carry\t0\t1,l\tdone", "carry\t_\t1,r\tdone", "#done"},
        {";Fleissiger Biber, zwei Zustaende", "*A\t0\t1,right\tB", "A\t1\t1,left\tB", "B\t0\t1,links\tA",
         "B\t1\t1,rechts\tH", "#H\t\t\t\t;halt"},
        {"*q0\ta\tX,R\tq1\t;Kommentar", "q0\tY\tY,R\tq3", "q1\ta\ta,R\tq1", "q1\tY\tY,R\tq1",
         "q1\tb\tY,L\tq2", "q2\ta\ta,L\tq2", "q2\tY\tY,L\tq2", "q2\tX\tX,R\tq0", "q3\tY\tY,R\tq3",
         "q3\t_\t_,L\tq4", "#q4"},
    };
    // The first line of a machine is printed on failure to tell which one it was.
    for (const TLineList& machine : machines)
        EXPECT_EQ(CheckProgram(machine), std::vector<TFinding>{}) << machine[0];
}

// The shipped examples are what students copy first: not one Warnung there.
TEST(ProgramCheckClassics, examplesGiveNoWarnings)
{
    // Counted so that the test cannot pass on a folder where no program was found.
    int programs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUENDAL_EXAMPLES_DIR)) {
        if (!entry.path().filename().string().ends_with("-program.txt"))
            continue;
        ++programs;
        const auto findings = CheckProgram(ReadTextFileLines(entry.path().string()));
        // Hints are allowed here; the findings are printed in full because the verdict alone would
        // not tell what to look for.
        EXPECT_FALSE(HasWarning(findings)) << entry.path() << ": " << testing::PrintToString(findings);
    }
    EXPECT_GE(programs, 3);
}

TEST(ProgramCheckResult, warningDecidesTheVerdict)
{
    // An empty list and a list of hints both count as clear. In the mixed list the warning comes
    // second, so looking at the first finding alone would not be enough.
    EXPECT_FALSE(HasWarning({}));
    EXPECT_FALSE(HasWarning({{1, H, "x"}}));
    EXPECT_TRUE(HasWarning({{1, H, "x"}, {2, W, "y"}}));
    EXPECT_STREQ(LevelText(W), "Warnung");
    EXPECT_STREQ(LevelText(H), "Hinweis");
}

// The check must see exactly the instructions the machine loads.
void ExpectSameAsMachine(const TLineList& text)
{
    // Both readers get the same raw text, and each keeps its own rules for separators, comments,
    // inherited states and marks. Should one change without the other, the check would judge a
    // program that the machine does not run.
    TQuendal machine;
    machine.LoadProgram(text);
    const TProgramLines read = ReadProgramLines(text);
    // The loop below indexes both lists by the same number, so unequal lengths must end the helper
    // here. ASSERT returns from this function only; the calling test goes on with its next text.
    ASSERT_EQ(read.Lines.size(), machine.Instructions.size());
    for (size_t i = 0; i < read.Lines.size(); ++i) {
        EXPECT_EQ(read.Lines[i].Instruction, *machine.Instructions[i]) << "instruction " << i;
        // Line numbers are compared as well, since findings point to lines of the text and empty
        // or comment lines shift them against the instruction count.
        EXPECT_EQ(read.Lines[i].Number, machine.InstructionLines[i]) << "instruction " << i;
    }
    EXPECT_EQ(read.StartState, machine.StartState);
    EXPECT_EQ(read.EndState, machine.EndState);
    EXPECT_EQ(read.HasEnd, machine.EndMarked);
}

TEST(ProgramLinesAsTheMachineReadsThem, handWrittenTexts)
{
    // These put marks in both orders, marks with no name, extra columns, lines of nothing but
    // separators, and control characters inside names. The literal is cut after \x14 because the b
    // that follows would be taken as a further hex digit.
    const std::vector<TLineList> texts = {
        SampleProgramLines(),
        {"#*x\t1", "\t2", "\t3"},
        {"*#x", "a\tb\tc,L,x\td\te", " ", "  ;c", "\t;c", "\t\t,\t\t", "\t\t\t"},
        {std::string("a\x01\x14"
                     "b\t\x15\t\x7f,R\t\x0b"
                     "n"),
         "1\t1\t0\t1", "x\ty\tz,LiNkS\tw;\t"},
        {"*", "#", "", ";", "\t1\t1,l"},
    };
    for (const TLineList& text : texts)
        ExpectSameAsMachine(text);
}

TEST(ProgramLinesAsTheMachineReadsThem, randomTextsOfSeparatorsAndMarkers)
{
    // Tabs fill 3 of the 22 places and commas 2, so that short lines often fall into several
    // columns. The two bytes of ä are drawn separately, which also yields broken UTF-8. The length
    // is given by hand and must be changed along with the characters.
    const std::string alphabet = std::string("\t\t\t,,;*#  aAlLrR\x01\x14\x15\x7f\xC3\xA4", 22);
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(8);
    for (int text = 0; text < 300; ++text) {
        // Between 0 and 11 lines of 0 to 13 characters: empty programs and empty lines are part of
        // the test.
        TLineList lines(random() % 12);
        for (std::string& line : lines) {
            line.resize(random() % 14);
            for (char& c : line)
                c = alphabet[random() % alphabet.size()];
        }
        ExpectSameAsMachine(lines);
    }
}

// Any text at all: the check ends, its findings name real lines and quote
// names only briefly. No timing here; the cost is linear by construction.
TEST(ProgramCheckBadInput, hugeAndBinaryTextsAreCheckedWithoutHarm)
{
    TLineList manyLines(100'000);
    // There are 5000 states and 7 symbols, so a situation comes back after 35000 lines and is
    // shadowed. The next states go up to s99999, far beyond s4999, the last one with instructions.
    // Both kinds of finding therefore come up in great numbers.
    for (size_t i = 0; i < manyLines.size(); ++i)
        manyLines[i] =
            "s" + std::to_string(i % 5000) + "\t" + std::to_string(i % 7) + "\tx,r\ts" + std::to_string(i);

    std::mt19937 random(3);
    TLineList garbage(20'000);
    // The bytes take any value, so zero bytes, line breaks and invalid UTF-8 occur in the middle
    // of a line.
    for (std::string& line : garbage) {
        line.resize(random() % 200);
        for (char& c : line)
            c = static_cast<char>(random());
    }

    // 4 << 20 is 4194304 bytes. The name stands once on a line without a tab and then in each name
    // column of a second line, so a message that quoted it whole would be megabytes long.
    const std::string megabytes(4 << 20, 'q');
    const TLineList longLines = {megabytes + " with spaces", "*" + megabytes + "\t" + megabytes + "\t" +
                                                                 megabytes + ",nowhere\t" + megabytes};

    // Pointers, because a braced list of the texts themselves would copy them all.
    for (const TLineList* text : std::initializer_list<const TLineList*>{&manyLines, &garbage, &longLines}) {
        const auto findings = CheckProgram(*text);
        // Each text has at least one mistake by design, so an empty list would mean that the check
        // gave up.
        EXPECT_FALSE(findings.empty());
        for (const TFinding& finding : findings) {
            EXPECT_GE(finding.Line, 0);
            EXPECT_LE(finding.Line, static_cast<int64_t>(text->size()));
            EXPECT_LT(finding.Text.size(), 600u);
        }
    }
}

TEST(ProgramCheckBadInput, shortenedNamesKeepWholeCharacters)
{
    const std::string umlauts =
        "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4";
    std::string name = "x";
    for (int i = 0; i < 8; ++i)
        name += umlauts; // 161 bytes: the cut falls inside a character
    // The first line is a sound loop on a, so the single finding must come from the second, which
    // has spaces but no tab.
    const auto findings = CheckProgram({"*a\t1\t1,r\ta", name + " y"});
    ASSERT_EQ(findings.size(), 1u);
    // The part kept is 1 + 20 + 20 + 18 = 59 bytes, the x and 29 whole characters. One byte more
    // would be the first half of the 30th, so the cut has to fall back to the character's start
    // before the ellipsis is added.
    const std::string expected = "x" + umlauts + umlauts + umlauts.substr(0, 18) + "…";
    EXPECT_EQ(findings[0].Text, Fill(msg::CheckNoTab, {expected}));
}

} // namespace

namespace {

// Only the first state is written out. It reads a, b and "_", and "_" is the symbol that the tapes
// below have or lack.
const TLineList Palindrome = {"*erstes\ta\t_,r\tmerkeA", "\tb\t_,r\tmerkeB", "\t_\tJ,r\tende", "#ende"};
const TLineList ErasesOnes = SampleProgramLines(); // reads "1" and "0", the sample tape's blank

struct BlankCase {
    const char* name;
    friend void PrintTo(const BlankCase& c, std::ostream* out) { *out << c.name; }
    // A pointer to one of the two constants above, which outlive the tests, so the entries share
    // the programs instead of copying them.
    const TLineList* program;
    TLineList tape;
    std::string expected; // the hint, empty for none
};

class TapeBlankCheck : public testing::TestWithParam<BlankCase> {};

TEST_P(TapeBlankCheck, namesABlankLineThatWentMissing)
{
    EXPECT_EQ(CheckTapeBlank(*GetParam().program, GetParam().tape), GetParam().expected);
}

// A hint names the tape's last cell first, then the symbol the program reads but the tape lacks.
// For a, b, a that is "a" and "_": the last letter of the word would serve as the blank. If the
// symbol occurs anywhere on the tape, there is no hint. A tape ending in "_" gets none either,
// even where the program reads 0 instead, whereas one ending in "#" does.
INSTANTIATE_TEST_SUITE_P(
    Tapes, TapeBlankCheck,
    testing::Values(
        BlankCase{"wordWithoutBlankLine", &Palindrome, {"a", "b", "a"}, Fill(msg::CheckTapeBlank, {"a", "_"})},
        BlankCase{"sampleBlankMissing", &ErasesOnes, {"1", "1", "1"}, Fill(msg::CheckTapeBlank, {"1", "0"})},
        BlankCase{"blankLinePresent", &Palindrome, {"a", "b", "a", "_"}, ""},
        BlankCase{"paddedWithItsBlank", &Palindrome, {"_", "a", "b", "_", "a", "_"}, ""},
        BlankCase{"readSymbolStandsInTheWord", &Palindrome, {"a", "_", "b", "a"}, ""},
        BlankCase{"otherBlankOfItsOwn", &Palindrome, {"a", "b", "#"}, Fill(msg::CheckTapeBlank, {"#", "_"})},
        BlankCase{"blankLooksLikeOneButIsAnother", &ErasesOnes, {"1", "1", "_"}, ""},
        BlankCase{"programReadsNoBlank", &ErasesOnes, {"1", "0", "1"}, ""},
        BlankCase{"emptyTape", &Palindrome, {}, ""}));

// Any example program on any example tape: the blank line is there in each.
TEST(TapeBlankCheckExamples, noFalseAlarm)
{
    // Each program is paired with each tape, not only with its own, since a mismatched pair must
    // not set off the hint either.
    std::vector<std::string> programs, tapes;
    for (const auto& entry : std::filesystem::directory_iterator(QUENDAL_EXAMPLES_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("-program.txt"))
            programs.push_back(entry.path().string());
        else if (name.ends_with("-tape.txt"))
            tapes.push_back(entry.path().string());
    }
    // Without this a folder with no tapes would leave the loops empty and the test would pass
    // having compared nothing.
    ASSERT_GE(tapes.size(), 3u);
    for (const std::string& program : programs)
        for (const std::string& tape : tapes)
            EXPECT_EQ(CheckTapeBlank(ReadTextFileLines(program), ReadTextFileLines(tape)), "")
                << program << " on " << tape;
}

} // namespace
