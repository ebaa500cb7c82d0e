/*
 * Runs the executable on test files that name a model program and checks how other programs are
 * graded against that model on generated words. The fixture writes a model that spins on some
 * words, beside programs that match it, halt more often or spin more often. The first test
 * recomputes each generated word's verdict from two single runs and compares it with the CSV row;
 * the others pin the text report, the undecided count, the JSON and CSV fields and the refusal of
 * a bad model. Exit status 4 goes with failed cases, 0 with none failed, 2 with a refused model.
 */
#include "Messages.h"
#include "RunnerFixture.h"
#include "StrictCsv.h"
#include "StrictJson.h"

#include <map>

namespace {

const std::string Palindrome = Examples + "/palindrome-program.txt";

// Lines of a program with every line starting with from replaced by the lines to.
std::string Replaced(std::string program, const std::string& from, const std::string& to)
{
    // The newline in front ties from to the start of a line, so the program's first line cannot
    // match.
    const size_t at = program.find("\n" + from);
    EXPECT_NE(at, std::string::npos) << from;
    const size_t end = program.find('\n', at + 1);
    // end - at counts the old line together with its newline, so to has to end in a newline
    // itself; otherwise the next line would be glued onto it.
    return program.replace(at + 1, end - at, to);
}

class ModelClass : public Runner {
protected:
    std::string model, copy, strict, wrong, spinning, tests;
    // Lives as long as one test's fixture, so a cached run belongs to the model file written for
    // that same test.
    std::map<std::string, fuzz::TJson> modelRuns; // by word

    void SetUp() override
    {
        Runner::SetUp();
        const std::string palindrome = ReadBytes(Palindrome);
        // Lines starting with a tab carry on the state named above them. All three symbols lead
        // back to spin with a step right; the blank needs its line too, since the head soon leaves
        // the word.
        const std::string spin = "spin\ta\ta,r\tspin\n\tb\tb,r\tspin\n\t_\t_,r\tspin\n";
        // Checks palindromes, but runs right for ever where a round starts with "bb".
        model = Write("muster.txt", Replaced(palindrome, "\tb\t_,r\tmerkeB", "\tb\t_,r\tb1\n") +
                                        "b1\tb\tb,r\tspin\n\ta\ta,r\tmerkeB\n\t_\t_,l\tpruefeB\n" + spin);
        // Byte for byte the model, so none of its cases may fail, and words on which the model
        // spins come out undecided.
        copy = Write("kopie.txt", ReadBytes(model));
        // Halts on every word, so also where the model runs on.
        strict = Write("streng.txt", palindrome);
        wrong = Write("falsch.txt", ReadBytes(Examples + "/palindrome-handin.txt"));
        // Runs right for ever on every word that starts with b.
        spinning = Write("endlos.txt", Replaced(palindrome, "\tb\t_,r\tmerkeB", "\tb\tb,r\tspin\n") + spin);
        // Words over a and b up to length 4 number 1 + 2 + 4 + 8 + 16 = 31; with the written case
        // aba each program gets 32 cases. The step limit must equal the 400 in SingleRun, or a run
        // halting between the two limits would be judged differently there.
        tests = Write("tests.txt", "Musterl\xC3\xB6sung: muster.txt\nSchrittgrenze: 400\naba\tBand=_J\n"
                                   "W\xC3\xB6rter: ab bis 4\n");
    }

    // One run of the executable on the word alone, as JSON.
    fuzz::TJson SingleRun(const std::string& program, const std::string& word)
    {
        std::string tape;
        // One cell a line, then a blank: "ab" becomes a, b, _, and the empty word still gets one
        // cell.
        for (const char c : word)
            tape += std::string(1, c) + "\n";
        const std::string file = Write("tape.txt", tape + "_\n");
        const RunResult run = RunWith({"--json", "--max-steps", "400", program, file});
        std::string error;
        const auto json = fuzz::ParseStrictJson(Lines(run.out).at(0), error);
        EXPECT_TRUE(json) << error << run.out;
        return json ? *json : fuzz::TJson();
    }

    static std::vector<std::string> TapeOf(const fuzz::TJson& run)
    {
        std::vector<std::string> cells;
        for (const fuzz::TJson& cell : run.Member("Tape")->Items)
            cells.push_back(cell.Text);
        // Trailing blanks do not count as a difference: _ N _ and _ N compare equal. Leading
        // blanks stay, and an all-blank tape ends up empty.
        while (!cells.empty() && cells.back() == "_")
            cells.pop_back();
        return cells;
    }

    // The verdict on a generated word, from single runs: the same tape and end state, or
    // undecided where neither halts within the limit.
    std::string Verdict(const std::string& program, const std::string& word)
    {
        // The model runs once a word however many programs are compared: four programs over 31
        // words need 31 model runs, not 124.
        if (!modelRuns.count(word))
            modelRuns[word] = SingleRun(model, word);
        const fuzz::TJson& expected = modelRuns[word];
        const fuzz::TJson got = SingleRun(program, word);
        const bool modelHalts = expected.Member("Halted")->Bool, halts = got.Member("Halted")->Bool;
        if (!modelHalts)
            return halts ? msg::TestFailed : msg::TestUndecided;
        // Position and step count do not enter, and two reasons other than end-state count as
        // alike.
        const bool same = halts && TapeOf(expected) == TapeOf(got) &&
                          (expected.Member("Reason")->Text == "end-state") == (got.Member("Reason")->Text == "end-state");
        return same ? msg::TestPassed : msg::TestFailed;
    }
};

TEST_F(ModelClass, everyVerdictAgreesWithSingleRunsOfModelAndProgram)
{
    const RunResult run = RunWith({"--tests", tests, "--csv", copy, strict, wrong, spinning});
    EXPECT_EQ(run.status, 4) << run.err;
    const auto rows = ParseCsv(run.out);
    ASSERT_TRUE(rows) << run.out;
    // The header row plus 32 rows for each of the four programs, 129 in all.
    ASSERT_EQ(rows->size(), 1 + 4 * 32u);
    const std::vector<std::string>& header = (*rows)[0];
    const auto column = [&](const char* name) { return size_t(std::find(header.begin(), header.end(), name) - header.begin()); };
    std::map<std::string, size_t> counterexamples;
    std::map<std::string, std::string> firstFailure;
    std::map<std::string, int> undecided;
    for (size_t r = 1; r < rows->size(); ++r) {
        const std::vector<std::string>& row = (*rows)[r];
        const std::string& program = row[0];
        if (row[1] == "1") // the written case
            continue;
        const std::string input = row[column(msg::ColumnInput)];
        const std::string verdict = row[column(msg::ColumnResult)];
        EXPECT_EQ(verdict, Verdict(program, input)) << program << ": " << input;
        // Has to come before the check of the mark below: the counterexample must be the program's
        // first failing generated word, which may be this very row.
        if (verdict == msg::TestFailed && !firstFailure.count(program))
            firstFailure[program] = input;
        undecided[program] += verdict == msg::TestUndecided;
        if (row[column(msg::ColumnCounterexample)] == msg::CounterexampleMark) {
            ++counterexamples[program];
            EXPECT_EQ(firstFailure[program], input);
        }
    }
    // An entry arises only where a mark is seen, so copy has to be absent here, and the value 1
    // rules out a second mark for the same program.
    EXPECT_EQ(counterexamples, (std::map<std::string, size_t>{{strict, 1}, {wrong, 1}, {spinning, 1}}));
    EXPECT_GT(undecided[copy], 0);
    // On "bb", for example, both this program and the model spin, which is undecided rather than
    // failed.
    EXPECT_GT(undecided[spinning], 0);
    EXPECT_EQ(undecided[strict] + undecided[wrong], 0); // they halt on every word
}

TEST_F(ModelClass, textShowsTheCounterexampleBesideTheModelAndCountsTheRest)
{
    const RunResult run = RunWith({"--tests", Examples + "/palindrome-model-tests.txt", Palindrome,
                                   Examples + "/palindrome-handin.txt"});
    EXPECT_EQ(run.status, 4);
    const std::string handin = Examples + "/palindrome-handin.txt";
    // The numbers add up for the hand-in: 1 counterexample + 315 further failures + 196 passed =
    // 512. The tape makes the case fail; 5 against 7 steps alone would not.
    EXPECT_EQ(run.out, Palindrome + ": 512 von 512 F\xC3\xA4llen bestanden\n" +
                           handin + ": Gegenbeispiel, Fall 6: Eingabe ba\n"
                                    "            Musterl\xC3\xB6sung         Programm\n"
                                    "  Band      _N                   _J\n"
                                    "  Zustand   ende                 ende\n"
                                    "  Position  2                    2\n"
                                    "  Schritte  5                    7\n"
                                    "  Grund     Endzustand erreicht  Endzustand erreicht\n" +
                           handin + ": 315 weitere Fehler\n" + handin + ": 196 von 512 F\xC3\xA4llen bestanden\n");
}

TEST_F(ModelClass, undecidedCasesAreNamedApartAndFailNothing)
{
    const RunResult run = RunWith({"--tests", tests, copy});
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string summary = Lines(run.out).back();
    const std::string undecided = summary.substr(summary.find('(') + 1);
    // stoi stops at the first character after the digits, so the word behind the number does no
    // harm.
    const int count = std::stoi(undecided);
    // Undecided cases leave both the passed count and the total: with 5 of them the line would
    // read 27 of 27, not 27 of 32.
    EXPECT_EQ(summary, copy + ": " + std::to_string(32 - count) + " von " + std::to_string(32 - count) +
                           " F\xC3\xA4llen bestanden (" + std::to_string(count) + " unentschieden)");
    // With loops detected the model's endless runs are proven, and so are the program's.
    const RunResult proven = RunWith({"--tests", tests, "--detect-loops", copy});
    EXPECT_EQ(proven.out, copy + ": 32 von 32 F\xC3\xA4llen bestanden\n");
}

TEST_F(ModelClass, jsonAndCsvCarryTheModelsRunInFieldsOfTheirOwn)
{
    const RunResult json = RunWith({"--tests", tests, "--json", wrong});
    std::string error;
    // Without this flag the test would pass even if no line carried a counterexample, since the
    // loop skips the others.
    bool sawCounterexample = false;
    for (const std::string& line : Lines(json.out)) {
        const auto object = fuzz::ParseStrictJson(line, error);
        ASSERT_TRUE(object) << error << line;
        if (!object->Member("counterexample")->Bool)
            continue;
        sawCounterexample = true;
        const fuzz::TJson* model = object->Member("model");
        ASSERT_TRUE(model && model->Member("tape")) << line;
        EXPECT_NE(model->Member("tape")->Text, object->Member("tape")->Text);
        EXPECT_EQ(model->Member("reason")->Text, "end-state");
        EXPECT_TRUE(object->Member("generated")->Bool);
    }
    EXPECT_TRUE(sawCounterexample);
    const auto rows = ParseCsv(RunWith({"--tests", tests, "--csv", wrong}).out);
    ASSERT_TRUE(rows);
    // 19 columns with a model against 11 without one; the rows must be as wide as the header,
    // whether or not they hold a counterexample.
    EXPECT_EQ((*rows)[0].size(), 19u);
    for (const auto& row : *rows)
        EXPECT_EQ(row.size(), 19u);
    // A file without a model keeps its old columns.
    const std::string plain = Write("plain.txt", "abba\tBand=__J\n");
    EXPECT_EQ(ParseCsv(RunWith({"--tests", plain, "--csv", wrong}).out)->at(0).size(), 11u);
}

TEST_F(ModelClass, aBrokenModelStopsTheRunBeforeAnyProgramIsGraded)
{
    const std::string failing = Write("failing.txt", "Musterl\xC3\xB6sung: falsch.txt\nba\tBand=_N\n"
                                                      "W\xC3\xB6rter: ab bis 3\n");
    const std::string missing = Write("missing.txt", "; Klasse 9\nMusterl\xC3\xB6sung: fehlt.txt\n"
                                                      "W\xC3\xB6rter: ab bis 3\n");
    for (const auto& [file, line] : {std::pair{failing, 2}, std::pair{missing, 2}}) {
        const RunResult run = RunWith({"--tests", file, strict});
        EXPECT_EQ(run.status, 2);
        // Empty output shows that strict, a program that would run fine, got no verdict at all.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Zeile " + std::to_string(line) + ": Die Musterl\xC3\xB6sung"), std::string::npos)
            << run.err;
    }
}

} // namespace
