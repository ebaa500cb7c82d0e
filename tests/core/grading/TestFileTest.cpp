/*
 * Covers the path from a test file's text to a verdict. ParseTestFile turns lines into cases, each
 * carrying the blank and step limit in force at its place, or throws TTestFileError. TTestProgram
 * then runs one case and hands back a result that tells whether it passed, which expectations held
 * and why the machine stopped, and FailureText words that in German. Two tables drive the bulk of
 * the checks, one of broken lines and one of whole runs.
 */
#include "BrokenTestFileLines.h"
#include "TestCase.h"
#include "TestFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using TKind = TExpectation::TKind;

// Adds one to a binary number that starts with 0; 1s only run off the left edge in state c.
const TLineList Increment = {
    "*r\t0\t0,r\tr", "r\t1\t1,r\tr", "r\t_\t_,l\tc", "c\t1\t0,l\tc", "c\t0\t1,r\thalt", "#halt\t\t\t",
};
// Walks right over blanks for ever.
const TLineList Walker = {"*w\t_\t_,r\tw", "#e\t\t\t"};

TEST_P(BrokenLines, stopTheFileWithAGermanErrorNamingTheLine)
{
    const BrokenCase& c = GetParam();
    try {
        ParseTestFile(c.lines);
        // FAIL leaves the test by returning, so it does not land in the catch, which takes
        // TTestFileError only; another exception type fails the test by escaping.
        FAIL() << "no error";
    } catch (const TTestFileError& error) {
        EXPECT_EQ(error.Line(), c.line);
        // With start 0, rfind can match only at the front, so the message must begin with "Zeile
        // 3: ", not merely contain it.
        EXPECT_EQ(std::string(error.what()).rfind("Zeile " + std::to_string(c.line) + ": ", 0), 0u) << error.what();
        EXPECT_NE(error.Reason().find(c.reasonPart), std::string::npos) << error.Reason();
    }
}

// The number is the 1-based line in the file, with comments and empty lines counted: in
// noExpectation the third line is at fault although it is the first case. In the last entry the
// tab stands behind the semicolon, so it belongs to the comment and separates nothing.
// 99999999999999999999 does not fit in 64 bits and must be refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenLines,
    testing::Values(
        BrokenCase{"noTab", {"111 Endzustand"}, 1, "Kein Tabulator"},
        BrokenCase{"noExpectation", {"; Kopf", "", "111\t \t"}, 3, "Keine Erwartung"},
        BrokenCase{"unknownExpectation", {"0\tEndzustand", "1\tBand:1"}, 2, "Unbekannte Erwartung \"Band:1\""},
        BrokenCase{"keywordsAreCaseSensitive", {"1\tendzustand"}, 1, "Unbekannte Erwartung \"endzustand\""},
        BrokenCase{"oneBadAmongGood", {"1\tEndzustand\tZustandX"}, 1, "\"ZustandX\""},
        BrokenCase{"positionNotANumber", {"1\tPosition=x"}, 1, "Position \"x\""},
        BrokenCase{"positionEmpty", {"1\tPosition="}, 1, "Position \"\""},
        BrokenCase{"positionPlusMinus", {"1\tPosition=+-2"}, 1, "Position \"+-2\""},
        BrokenCase{"stateWithoutName", {"1\tZustand= "}, 1, "Zustand= ohne Namen"},
        BrokenCase{"blankWithoutSymbol", {"Blank:   ", "1\tEndzustand"}, 1, "Blank: ohne Zeichen"},
        BrokenCase{"blankWithTab", {"Blank: _\tEndzustand"}, 1, "Tabulator nach \"Blank:\""},
        BrokenCase{"stepLimitZero", {"Schrittgrenze: 0"}, 1, "Schrittgrenze \"0\""},
        BrokenCase{"stepLimitNegative", {"Schrittgrenze: -5"}, 1, "Schrittgrenze \"-5\""},
        BrokenCase{"stepLimitText", {"Schrittgrenze: viele"}, 1, "Schrittgrenze \"viele\""},
        BrokenCase{"stepLimitTooLarge", {"Schrittgrenze: 99999999999999999999"}, 1, "99999999999999999999"},
        BrokenCase{"commentDoesNotHideTheTab", {"1 ; \tEndzustand"}, 1, "Kein Tabulator"}));

TEST(TestFile, withoutCasesIsAnErrorOfItsOwn)
{
    for (const TLineList& lines : {TLineList{}, TLineList{"; nur Kommentar", "", "Blank: 0", "Schrittgrenze: 5"}}) {
        try {
            ParseTestFile(lines);
            ADD_FAILURE() << "no error";
        } catch (const TTestFileError& error) {
            EXPECT_EQ(error.Line(), 0);
            EXPECT_NE(std::string(error.what()).find("keine F\xC3\xA4lle"), std::string::npos);
        }
    }
}

TEST(TestFile, settingsHoldForTheCasesThatFollowThem)
{
    // The first case gets the defaults, "_" and 100000 steps. A setting lasts until the next of
    // its kind, so the third case has a new blank but still 7 steps. Empty columns between tabs
    // are skipped, which leaves it two expectations.
    const auto cases = ParseTestFile({"a\tEndzustand ; Kommentar", "Blank: 0", "Schrittgrenze: 7", "b\tEndzustand",
                                      "Blank:  x y ", "c\t\tEndzustand\t\tkein Endzustand\t"});
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].Blank, "_");
    EXPECT_EQ(cases[0].StepLimit, 100000);
    EXPECT_EQ(cases[1].Blank, "0");
    EXPECT_EQ(cases[1].StepLimit, 7);
    EXPECT_EQ(cases[2].Blank, "x y");
    EXPECT_EQ(cases[2].StepLimit, 7);
    EXPECT_EQ(cases[2].Line, 6);
    ASSERT_EQ(cases[2].Expectations.size(), 2u);
    EXPECT_EQ(cases[2].Expectations[1].Kind, TKind::NotEndState);
    EXPECT_EQ(cases[2].ExpectationsText(), "Endzustand; kein Endzustand");
}

TEST(TestFile, wordsGiveOneCellPerCharacterOrPerSpacedSymbol)
{
    // Without spaces each UTF-8 character is a cell, however many bytes it has; with spaces each
    // piece is one. The literal is cut before "b" because b would otherwise be read as another hex
    // digit.
    EXPECT_EQ(SplitWord("1a\xC3\xA4" "b"), (std::vector<std::string>{"1", "a", "\xC3\xA4", "b"}));
    EXPECT_EQ(SplitWord(" ab  c d "), (std::vector<std::string>{"ab", "c", "d"}));
    EXPECT_TRUE(SplitWord("").empty());
    // WordOf goes the other way and puts spaces in only when a cell is longer than one character,
    // since "abc" would split into three cells again.
    EXPECT_EQ(WordOf({"1", "\xC3\xA4", "0"}), "1\xC3\xA4" "0");
    EXPECT_EQ(WordOf({"ab", "c"}), "ab c");
    EXPECT_EQ(WordOf({}), "");

    // The first case has an empty word, so its line starts with the tab. In "Zustand= q 1 " only
    // the outer spaces go; the inner one is part of the name.
    const auto cases = ParseTestFile({"\tBand=__\tPosition=-1", "ab c\tBand=ab c _ _\tZustand= q 1 "});
    EXPECT_TRUE(cases[0].Cells.empty());
    EXPECT_TRUE(cases[0].Expectations[0].Cells.empty()); // blanks at the right end are dropped
    EXPECT_EQ(cases[0].Expectations[1].Position, -1);
    EXPECT_EQ(cases[1].Cells, (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(cases[1].Expectations[0].Cells, (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(cases[1].Expectations[1].State, "q 1");
}

TEST(TestFile, isReadAsProgramFilesAreWindows1252Included)
{
    // The process number keeps test processes that run side by side from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("quendal-tests-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the read. E4 and FC are ä and ü in Windows-1252. With ä as blank, the expected tape "üä"
    // shrinks to "ü".
    std::ofstream(path, std::ios::binary) << "Blank: \xE4\r\n\xFC\tBand=\xFC\xE4\r\n";
    const auto cases = ReadTestFile(path.string());
    // Removed before the checks, so a failed ASSERT leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases[0].Blank, "\xC3\xA4");
    EXPECT_EQ(cases[0].Cells, (std::vector<std::string>{"\xC3\xBC"}));
    EXPECT_EQ(cases[0].Expectations[0].Cells, (std::vector<std::string>{"\xC3\xBC"}));
}

struct RunCase {
    const char* name;
    friend void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }
    TLineList program;
    TLineList testFile; // the last case is run
    bool passes;
};

class CaseRuns : public testing::TestWithParam<RunCase> {};

TEST_P(CaseRuns, passOnlyWhenEveryExpectationHolds)
{
    const RunCase& c = GetParam();
    const auto cases = ParseTestFile(c.testFile);
    TTestProgram program(c.program);
    // An empty result means the run was stopped from outside, which is different from a case that
    // failed; hence the ASSERT before it is read.
    const auto result = program.Run(cases.back());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Passed, c.passes) << FailureText(1, cases.back(), *result);
}

// Example: on 0111 the head walks to cell 4, steps back, turns cells 3 to 1 into 0, writes 1 in
// cell 0 and moves right, so it halts at position 1 with 1000 after 9 steps, within a limit of 11.
// On 11 no 0 stops the carry: the head runs off the left edge to -1, still in state c.
INSTANTIATE_TEST_SUITE_P(
    Table, CaseRuns,
    testing::Values(
        RunCase{"tapeAndEndState", Increment, {"0111\tBand=1000\tEndzustand\tZustand=halt\tPosition=1"}, true},
        RunCase{"endStateWhateverItIsCalled", Increment, {"0\tEndzustand"}, true},
        RunCase{"otherStateName", Increment, {"0\tZustand=ende"}, false},
        RunCase{"trailingBlanksIgnoredOnTheExpectedSide", Increment, {"01\tBand=10___"}, true},
        RunCase{"trailingBlanksIgnoredOnTheTapeSide", Increment, {"01__\tBand=10"}, true},
        RunCase{"aBlankInsideCounts", Increment, {"01\tBand=1_0"}, false},
        RunCase{"tapeMustMatchWhole", Increment, {"0101\tBand=011"}, false},
        RunCase{"wrongPosition", Increment, {"0111\tPosition=2"}, false},
        RunCase{"oneFailingExpectationFailsTheCase", Increment, {"0111\tBand=1000\tkein Endzustand"}, false},
        RunCase{"leftEdgeIsNoEndState", Increment, {"11\tkein Endzustand\tZustand=c\tPosition=-1\tBand=00"}, true},
        RunCase{"noInstructionIsNoEndState", Increment, {"2\tkein Endzustand\tZustand=r\tBand=2"}, true},
        RunCase{"endStateIsNotNoEndState", Increment, {"0\tkein Endzustand"}, false},
        RunCase{"emptyWordIsTheEmptyTape", Increment, {"\tBand=\tZustand=c\tPosition=-1"}, true},
        RunCase{"stepLimitFailsWhateverHolds", Walker, {"Schrittgrenze: 10", "\tBand=\tPosition=10"}, false},
        RunCase{"stepLimitOnlyStopsWhatRunsOn", Increment, {"Schrittgrenze: 11", "0111\tBand=1000"}, true},
        RunCase{"blankSetting", {"*w\t0\t1,r\tw", "w\tx\tx,r\te", "#e\t\t\t"},
                {"Blank: x", "000\tBand=111xx\tEndzustand\tPosition=4"}, true},
        RunCase{"firstCellMayStartWithAByteOrderMark", {"*a\t\xEF\xBB\xBFx\tok,r\te", "#e\t\t\t"},
                {"\xEF\xBB\xBFx y\tBand=ok y\tEndzustand"}, true},
        RunCase{"multiCharacterSymbols", {"*a\tab\tcd,r\ta", "a\tfin\tfin,r\te", "#e\t\t\t"},
                {"Blank: fin", "ab ab\tBand=cd cd fin\tEndzustand"}, true}));

TEST(CaseRun, stepLimitIsReachedExactlyAndReported)
{
    // One step moves the head one cell, so ten steps end at position 10. The expectation holds,
    // yet the case fails; with no failed expectation to name, the text lists the one that held.
    const auto cases = ParseTestFile({"Schrittgrenze: 10", "\tPosition=10"});
    TTestProgram program(Walker);
    const auto result = program.Run(cases[0]);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->StepLimit);
    EXPECT_EQ(result->Steps, 10);
    EXPECT_EQ(result->Held, std::vector<bool>{true});
    EXPECT_STREQ(result->ReasonCode(), "step-limit");
    EXPECT_EQ(FailureText(2, cases[0], *result),
              "Fall 2: Eingabe (leer), erwartet Position=10, erhalten Position=10 (Schrittgrenze erreicht)");
}

TEST(CaseRun, failureNamesTheFailedExpectationsAndWhatHappened)
{
    const auto cases = ParseTestFile({"0111\tBand=1001\tEndzustand\tZustand=ende\tkein Endzustand"});
    TTestProgram program(Increment);
    const auto result = program.Run(cases[0]);
    ASSERT_TRUE(result);
    // The flags stand in the order of the expectations. The message leaves out the one that held,
    // Endzustand, and reports only what the failed ones ask about, so no position appears.
    EXPECT_EQ(result->Held, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(FailureText(3, cases[0], *result), "Fall 3: Eingabe 0111, erwartet Band=1001, Zustand=ende, "
                                                 "kein Endzustand, erhalten Band=1000, Zustand=halt "
                                                 "(Endzustand erreicht)");
    const auto stuck = program.Run(ParseTestFile({"21\tEndzustand"})[0]);
    EXPECT_EQ(stuck->ReasonText, "Kein Befehl f\xC3\xBCr Zustand \"r\" und Zeichen \"2\"");
}

TEST(CaseRun, eachCaseStartsOnAFreshMachineAndAStopIsHonoured)
{
    TTestProgram program(Increment);
    // The third case reads x beyond its word, finds no instruction for it and stays in r. The
    // second round then shows that neither this blank nor an old tape lingers in the program
    // object.
    const auto cases = ParseTestFile({"0111\tBand=1000", "0\tBand=1", "Blank: x", "0\tZustand=r\tBand=0"});
    for (int round = 0; round < 2; ++round)
        for (const TTestCase& test : cases)
            EXPECT_TRUE(program.Run(test)->Passed) << test.Line;
    // The callback asks to stop at once, so there is no result at all, although this run on an
    // empty tape would need just one step.
    EXPECT_FALSE(program.Run(ParseTestFile({"Schrittgrenze: 9000000", "\tEndzustand"})[0], [] { return true; }));
    EXPECT_FALSE(TTestProgram(Increment).Warned());
    EXPECT_TRUE(TTestProgram({}).Warned()); // an empty submission: no start state
}

} // namespace
