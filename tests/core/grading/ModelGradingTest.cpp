/*
 * Checks the grading of Turing machine programs against a model program. A test file is parsed
 * into written and generated cases, the model runs on them and gives the generated ones their
 * expectations, and the program under test is then run and judged by these. That order matters, as
 * a generated case expects nothing until the model has run. Small machines that halt, get stuck or
 * run for ever provoke each verdict, first with models passed as lines and at the end with model
 * files on disk.
 */
#include "BrokenTestFileLines.h"
#include "ModelGrading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Reads a over and over to the right and halts in its end state on the first blank.
const TLineList AllA = {"*s\ta\ta,r\ts", "s\tb\tb,r\ts", "s\t_\t_,r\te", "#e\t\t\t"};
// The same, but two b in a row leave it without an instruction in state y.
const TLineList NoDoubleB = {"*s\ta\ta,r\ts", "s\tb\tb,r\tx", "x\ta\ta,r\ts", "x\tb\tb,r\ty",
                             "s\t_\t_,r\te",  "x\t_\t_,r\te", "#e\t\t\t"};
// Walks right over blanks for ever, after the word.
const TLineList Walker = {"*w\ta\ta,r\tw", "w\tb\tb,r\tw", "w\t_\t_,r\tw", "#e\t\t\t"};
// Halts at once: no instruction for its start state.
const TLineList Stops = {"*s\tx\tx,r\ts", "#e\t\t\t"};

// The model's lines come from the argument; the file named in the test file is not opened here.
// With detectLoops the model can be proven endless, without it a run that does not halt just
// reaches the step limit.
std::vector<TTestCase> Graded(const TLineList& model, const TLineList& testFile, bool detectLoops = false)
{
    TTestSuite suite = ParseTestSuite(testFile);
    TTestProgram program(model, detectLoops);
    ApplyModel(suite.Cases, program, "muster.txt");
    return suite.Cases;
}

// Keeps the order of the cases and any repeated words, so that whole sequences can be compared.
std::vector<std::string> Inputs(const std::vector<TTestCase>& cases)
{
    std::vector<std::string> inputs;
    for (const TTestCase& test : cases)
        inputs.push_back(test.Input);
    return inputs;
}

// The file name is the last five characters; a test below cuts off exactly these to put another
// name in their place.
const std::string Model = "Musterl\xC3\xB6sung: m.txt";
const std::string Words = "W\xC3\xB6rter: ";
const std::string Random = "Zufallsw\xC3\xB6rter: ";

INSTANTIATE_TEST_SUITE_P(
    Generators, BrokenLines,
    testing::Values(BrokenCase{"wordsWithoutLength", {Model, Words + "ab"}, 2, "ALPHABET bis N"},
                    BrokenCase{"wordsNegativeLength", {Model, Words + "ab bis -1"}, 2, "ALPHABET bis N"},
                    BrokenCase{"wordsSymbolTwice", {Model, Words + "a b a bis 2"}, 2, "zweimal"},
                    BrokenCase{"wordsNoAlphabet", {Model, Words + " bis 2"}, 2, "leer"},
                    BrokenCase{"wordsTooMany", {Model, Words + "abcdefghij bis 7"}, 2, "Mehr als 250000"},
                    BrokenCase{"wordsTooManyTogether", {Model, Random + "a 0-0 200000", Words + "ab bis 15"}, 3, "Mehr als"},
                    BrokenCase{"wordsTooLong", {Model, Random + "ab 0-100000 1"}, 2, "1000"},
                    BrokenCase{"randomTooManyCells", {Model, Random + "ab 900-1000 10000"}, 2, "Zeichen"},
                    BrokenCase{"randomLengthsReversed", {Model, Random + "ab 3-2 5"}, 2, "L\xC3\x84NGE-L\xC3\x84NGE"},
                    BrokenCase{"randomNoRange", {Model, Random + "ab 3 5"}, 2, "ANZAHL"},
                    BrokenCase{"randomNoAlphabet", {Model, Random + "1-2 5"}, 2, "leer"},
                    BrokenCase{"seedText", {"Saat: x"}, 1, "Saat \"x\""},
                    BrokenCase{"seedNegative", {"Saat: -1"}, 1, "Saat \"-1\""},
                    BrokenCase{"compareUnknown", {"Vergleich: Band, Farbe"}, 1, "Vergleich \"Farbe\""},
                    BrokenCase{"compareEmpty", {"Vergleich:"}, 1, "Vergleich \"\""},
                    BrokenCase{"modelEmpty", {"Musterl\xC3\xB6sung:  "}, 1, "ohne Datei"},
                    BrokenCase{"secondModel", {Model, Model}, 2, "zweite"},
                    BrokenCase{"wordsWithoutModel", {"a\tEndzustand", Words + "ab bis 1"}, 2, "ohne Musterl"}));

TEST(ModelTestFile, mixesWrittenAndGeneratedCasesInTheFilesOrderUnderTheSettingsBefore)
{
    const TTestSuite suite = ParseTestSuite({"a\tEndzustand", "Blank: 0", "Schrittgrenze: 7", "Vergleich: Zustand, Grund",
                                             Words + "x yz bis 1", Model, "b\tEndzustand"});
    EXPECT_EQ(suite.ModelFile, "m.txt");
    EXPECT_EQ(suite.ModelLine, 6);
    EXPECT_EQ(Inputs(suite.Cases), (std::vector<std::string>{"a", "", "x", "yz", "b"}));
    // Index 3 is yz, after a, the empty word and x.
    const TTestCase& generated = suite.Cases[3];
    EXPECT_TRUE(generated.Generated);
    EXPECT_FALSE(suite.Cases.back().Generated);
    EXPECT_EQ(generated.Line, 5);
    // Spaces in an alphabet separate its symbols, so yz is one symbol and fills one cell. An
    // alphabet without spaces, such as ab, is taken letter by letter.
    EXPECT_EQ(generated.Cells, (std::vector<std::string>{"yz"}));
    EXPECT_EQ(generated.Blank, "0");
    EXPECT_EQ(generated.StepLimit, 7);
    EXPECT_EQ(generated.Compare, (std::vector<TCompareField>{TCompareField::State, TCompareField::Reason}));
    EXPECT_TRUE(generated.Expectations.empty()); // until the model has run
    // The default compares tape and end state.
    EXPECT_EQ(ParseTestSuite({Model, Words + "a bis 0"}).Cases[0].Compare,
              (std::vector<TCompareField>{TCompareField::Tape, TCompareField::EndState}));
}

TEST(ModelTestFile, randomWordsRepeatWithTheirSeedAndDifferWithAnother)
{
    // The seed line is always present, if only as an empty line or a comment, so the files differ
    // in nothing else.
    const auto words = [](const std::string& seed) {
        return Inputs(ParseTestSuite({Model, seed, Random + "a b c 0-6 20", Random + "a b c 0-6 20"}).Cases);
    };
    // Without a seed line the words are still the same in each run, so a result can be repeated.
    const std::vector<std::string> fixed = words(""), same = words("; keine Saat");
    EXPECT_EQ(fixed, same);
    EXPECT_EQ(fixed.size(), 40u);
    // One generator for the file: the second line goes on with the sequence.
    EXPECT_NE(std::vector<std::string>(fixed.begin(), fixed.begin() + 20),
              std::vector<std::string>(fixed.begin() + 20, fixed.end()));
    EXPECT_EQ(words("Saat: 5"), words("Saat: 5"));
    // Spaces between the fields do not count.
    EXPECT_EQ(Inputs(ParseTestSuite({Model, Random + " a b c   0-6  20 "}).Cases), std::vector<std::string>(fixed.begin(), fixed.begin() + 20));
    EXPECT_NE(words("Saat: 5"), words("Saat: 6"));
}

// A model and a program that differ on the input "a" in the fields named.
struct Difference {
    const char* name;
    friend void PrintTo(const Difference& c, std::ostream* out) { *out << c.name; }
    TLineList model, program;
    // The fields that must fail when compared alone; each field not listed must pass.
    std::vector<TCompareField> differ;
};

// On the input a it leaves the tape as it is and halts in the end state e at position 1.
const TLineList Keep = {"*s\ta\ta,r\te", "#e\t\t\t"};
// Halts without an instruction in t, at position 1, with the tape as it was.
const TLineList StuckAtOne = {"*s\ta\ta,r\tt", "#e\t\t\t"};

class CompareFields : public testing::TestWithParam<Difference> {};

TEST_P(CompareFields, aCasePassesExactlyWhenNoFieldComparedDiffers)
{
    const Difference& c = GetParam();
    // Runs parallel to the next array: the name at an index selects the field at the same index,
    // so both must keep the same order.
    const char* names[] = {"Band", "Endzustand", "Zustand", "Position", "Grund"};
    const TCompareField fields[] = {TCompareField::Tape, TCompareField::EndState, TCompareField::State,
                                    TCompareField::Position, TCompareField::Reason};
    TTestProgram program(c.program);
    for (size_t f = 0; f < std::size(fields); ++f) {
        // One field is compared at a time, so a difference in one cannot hide behind another. The
        // words up to length 1 over a are the empty word and a; the last case is the input a that
        // the table is written for.
        const auto cases = Graded(c.model, {Model, "Vergleich: " + std::string(names[f]), Words + "a bis 1"});
        const auto result = program.Run(cases.back());
        const bool differs = std::find(c.differ.begin(), c.differ.end(), fields[f]) != c.differ.end();
        EXPECT_EQ(result->Passed, !differs) << names[f] << ": " << FailureText(2, cases.back(), *result);
        // Both machines halt on this input, so there is always something to decide.
        EXPECT_FALSE(result->Undecided);
    }
}

// In the state row the program marks f as its own end state, so the end state still agrees and
// just the name differs. In the position row it takes one more step over a blank and halts at 2
// instead of 1, with the same word on the tape.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareFields,
    testing::Values(Difference{"same", Keep, Keep, {}},
                    Difference{"tape", Keep, {"*s\ta\tb,r\te", "#e\t\t\t"}, {TCompareField::Tape}},
                    Difference{"state", Keep, {"*s\ta\ta,r\tf", "#f\t\t\t"}, {TCompareField::State}},
                    Difference{"position", Keep, {"*s\ta\ta,r\tt", "t\t_\t_,r\te", "#e\t\t\t"}, {TCompareField::Position}},
                    // Ends in e without the mark: no end state, so no end state's reason either.
                    Difference{"endState", Keep, {"*s\ta\ta,r\te", "#f\t\t\t"}, {TCompareField::EndState, TCompareField::Reason}},
                    // Both halt without an instruction in t at 1, one for want of one, the other at the left edge.
                    Difference{"reason",
                               StuckAtOne,
                               {"*s\ta\ta,r\tu", "u\t_\t_,l\tv", "v\ta\ta,l\tt", "t\t_\t_,l\tt", "#e\t\t\t"},
                               {TCompareField::Reason, TCompareField::Position}}));

TEST(ModelGrading, aProgramThatRunsOnWhereTheModelHaltsFailsWhateverIsCompared)
{
    // Length 0 leaves the empty word as the single case. The model halts on it in its first step,
    // so a program still running after 50 steps has failed and is not undecided.
    const auto cases = Graded(AllA, {Model, "Schrittgrenze: 50", "Vergleich: Endzustand", Words + "a bis 0"});
    TTestProgram walker(Walker, true), limited(Walker, false);
    EXPECT_FALSE(walker.Run(cases[0])->Passed);  // proven endless
    EXPECT_FALSE(limited.Run(cases[0])->Passed); // at the step limit
}

struct NoHalt {
    const char* name;
    friend void PrintTo(const NoHalt& c, std::ostream* out) { *out << c.name; }
    // Given to both machines, so either both can be proven endless or neither can.
    bool detectLoops; // for model and program alike
    TLineList program;
    TCaseVerdict verdict;
};

class ModelWithoutHalt : public testing::TestWithParam<NoHalt> {};

TEST_P(ModelWithoutHalt, decidesOnlyWhatTheRunsShow)
{
    const NoHalt& c = GetParam();
    // The model walks on for ever on all three words: the empty word, a and b.
    const auto cases = Graded(Walker, {Model, "Schrittgrenze: 200", Words + "ab bis 1"}, c.detectLoops);
    TTestProgram program(c.program, c.detectLoops);
    for (const TTestCase& test : cases) {
        const auto result = program.Run(test);
        EXPECT_EQ(VerdictOf(*result), c.verdict) << test.Input << ": " << result->ReasonText;
        // A model that did not halt has no tape or end state to compare, so one expectation takes
        // the place of one for each field.
        EXPECT_EQ(test.Expectations.size(), 1u);
    }
}

// Two runs that merely reach the limit show nothing about halting later, hence undecided. A
// program that halts where the model was still running fails even without a proof. Stops has an
// instruction for x alone, which is not in the alphabet, so it halts at once on each word.
INSTANTIATE_TEST_SUITE_P(Table, ModelWithoutHalt,
                         testing::Values(NoHalt{"bothAtTheLimit", false, Walker, TCaseVerdict::Undecided},
                                         NoHalt{"programHaltsWhereTheModelRunsOn", false, AllA, TCaseVerdict::Failed},
                                         NoHalt{"bothProvenEndless", true, Walker, TCaseVerdict::Passed},
                                         NoHalt{"haltsWhereTheModelIsProvenEndless", true, Stops, TCaseVerdict::Failed}));

TEST(ModelGrading, aModelProvenEndlessAcceptsAProgramStillRunningAtTheLimit)
{
    // Only the model's run carries a proof. That is enough to decide: the same program against an
    // unproven model would be undecided, as in bothAtTheLimit.
    const auto cases = Graded(Walker, {Model, "Schrittgrenze: 200", Words + "a bis 0"}, true);
    ASSERT_FALSE(cases[0].Model->Endless.empty());
    TTestProgram unproven(Walker, false);
    EXPECT_EQ(VerdictOf(*unproven.Run(cases[0])), TCaseVerdict::Passed);
}

TEST(ModelGrading, theCounterexampleIsTheShortestFailingGeneratedWord)
{
    // The written case fails first, but is no generated word.
    const auto cases = Graded(AllA, {"bbb\tEndzustand", Model, Words + "ab bis 4", Random + "ab 2-2 30"});
    // The first b leads from s to x and the second from x to y, where no instruction exists, so
    // exactly the words with bb in them miss the end state.
    TTestProgram program(NoDoubleB);
    const TProgramOutcome outcome = GradeProgram(program, cases);
    ASSERT_EQ(outcome.Results.size(), cases.size());
    ASSERT_TRUE(outcome.Counterexample);
    // The random words may hold bb again, but of equally short words the first one is reported.
    EXPECT_EQ(cases[*outcome.Counterexample].Input, "bb");
    EXPECT_EQ(*outcome.Counterexample, 7u); // after the written case, "", a, b, aa, ab, ba
    // Up to length 4: 1 + 3 + 8 words hold "bb"; of the 30 random words of length 2, some are "bb".
    size_t randomBB = 0;
    // The random words start at 32, after the written case and the 1 + 2 + 4 + 8 + 16 = 31 words
    // up to length 4.
    for (size_t i = 32; i < cases.size(); ++i)
        randomBB += cases[i].Input == "bb";
    // Repeated random words count each time they fail, which is why they are added one by one.
    EXPECT_EQ(outcome.GeneratedFailed, 12 + randomBB);
    // The one more is the written case bbb, which fails without being generated.
    EXPECT_EQ(outcome.Failed, outcome.GeneratedFailed + 1);
    // Leaves out the counterexample itself as well as the written case: it counts the further
    // generated words that fail.
    EXPECT_EQ(outcome.OtherFailures(), outcome.GeneratedFailed - 1);
    EXPECT_EQ(outcome.Passed + outcome.Failed, cases.size());
    EXPECT_EQ(outcome.Undecided, 0u);
    // With a callback that returns true from the start no counterexample is reported, though the
    // same cases fail without it.
    EXPECT_FALSE(GradeProgram(program, cases, [] { return true; }).Counterexample);
}

class ModelFiles : public testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("quendal-model-" + std::to_string(::getpid()));
        // Creates the parent folder as well; Write relies on this, since opening a file does not
        // create missing folders.
        std::filesystem::create_directories(dir / "class");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, so the file is closed and complete before its path is handed
        // on.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    void ExpectError(const std::string& testFile, int64_t line, const std::string& part)
    {
        try {
            // The call has to throw; if it returns, the next line records a failure. An exception
            // of another type is not caught here and fails the test too.
            ReadTestFileWithModel(testFile, false);
            ADD_FAILURE() << "no error";
        } catch (const TTestFileError& error) {
            EXPECT_EQ(error.Line(), line);
            EXPECT_NE(error.Reason().find(part), std::string::npos) << error.Reason();
        }
    }
};

TEST_F(ModelFiles, theModelIsFoundBesideTheTestFileAndRunOnEveryCase)
{
    Write("class/muster.txt", "*s\ta\ta,r\ts\ns\t_\t_,r\te\n#e\t\t\t\n");
    // Cutting m.txt off the constant leaves the key with its colon and space, to which the real
    // file name is added. The file holds one written case and three words up to length 2, four
    // cases in all.
    const auto cases = ReadTestFileWithModel(Write("class/tests.txt", Model.substr(0, Model.size() - 5) +
                                                                          "muster.txt\na\tEndzustand\n" + Words + "a bis 2\n"),
                                             false);
    // Stops the test on a wrong count, since the indices below would otherwise reach past the end.
    ASSERT_EQ(cases.size(), 4u);
    for (const TTestCase& test : cases)
        ASSERT_TRUE(test.Model) << test.Input;
    EXPECT_EQ(cases[0].Model->Reason, THaltReason::EndState); // written cases keep the model's run too
    // The blank the model steps over at the end is not part of the tape's word.
    EXPECT_EQ(cases[0].Model->TapeWord(), "a");
    EXPECT_EQ(cases[3].ExpectationsText(), "Band=aa; Endzustand");
}

TEST_F(ModelFiles, aModelThatFailsItsOwnCaseOrCannotBeReadIsAnErrorOfItsLine)
{
    Write("class/muster.txt", "*s\ta\ta,r\ts\ns\t_\t_,r\te\n#e\t\t\t\n");
    const std::string header = "; Klasse\nMusterl\xC3\xB6sung: muster.txt\n";
    ExpectError(Write("class/wrong.txt", header + "a\tEndzustand\naa\tBand=b\n" + Words + "a bis 2\n"), 4,
                "Musterl\xC3\xB6sung \"muster.txt\" besteht diesen Fall nicht: Fall 2: Eingabe aa");
    // A model file that cannot be read is reported at the line naming it, here 2, although a case
    // stands before it.
    ExpectError(Write("class/missing.txt", "a\tEndzustand\nMusterl\xC3\xB6sung: fehlt.txt\n"), 2, "fehlt.txt");
    // Read from the test file's folder, not the working directory.
    ExpectError(Write("outside.txt", header + Words + "a bis 2\n"), 2, "muster.txt");
}

} // namespace
