/*
 * Grades programs against a file of test cases with --tests and checks the text, CSV and JSON
 * reports, and also --check with several programs. Increment passes the three cases of Cases and
 * NoCarry only one, which gives known totals and messages. The exit status is 0 when all cases
 * pass, 4 when one fails, 2 for an error, 6 for a warning of --check and 130 after an interrupt.
 * The last test runs the executable with a pipe as its output, so that a real SIGINT can arrive
 * during an endless case.
 */
#include "ChildProcess.h"
#include "Messages.h"
#include "RunnerFixture.h"
#include "StrictCsv.h"
#include "StrictJson.h"

#include <csignal>
#include <optional>

namespace {

// Adds one to a binary number that starts with 0; its end state is called "halt".
const char* Increment = "*r\t0\t0,r\tr\nr\t1\t1,r\tr\nr\t_\t_,l\tc\nc\t1\t0,l\tc\nc\t0\t1,r\thalt\n#halt\t\t\t\n";
// The same without the carry: right on the last digit only.
const char* NoCarry = "*r\t0\t0,r\tr\nr\t1\t1,r\tr\nr\t_\t_,l\tc\nc\t1\t0,l\tc\n#halt\t\t\t\n";
const char* Cases = "; binary plus one\n0111\tBand=1000\tEndzustand\n0\tBand=1\n\n1\tkein Endzustand\tZustand=c\tPosition=-1\n";

class Grading : public Runner {
protected:
    std::string good, bad, cases;

    void SetUp() override
    {
        Runner::SetUp();
        good = Write("good.txt", Increment);
        bad = Write("bad.txt", NoCarry);
        cases = Write("cases.txt", Cases);
    }
};

TEST_F(Grading, textNamesEachFailedCaseAndSumsUpEachProgram)
{
    const RunResult run = RunWith({"--tests", cases, good, bad});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "");
    // On 0111 the program without the carry turns the three 1s into 0 and stops in c on the
    // leading 0, which leaves 0000. A program's failed cases come before its total.
    EXPECT_EQ(run.out, good + ": 3 von 3 F\xC3\xA4llen bestanden\n" + bad +
                           ": Fall 1: Eingabe 0111, erwartet Band=1000, Endzustand, erhalten Band=0000, "
                           "Zustand=c (Kein Befehl f\xC3\xBCr Zustand \"c\" und Zeichen \"0\")\n" +
                           bad + ": Fall 2: Eingabe 0, erwartet Band=1, erhalten Band=0 (Kein Befehl f\xC3\xBCr "
                                 "Zustand \"c\" und Zeichen \"0\")\n" +
                           bad + ": 1 von 3 F\xC3\xA4llen bestanden\n");
    EXPECT_EQ(RunWith({"--tests=" + cases, good, good}).status, 0);
}

TEST_F(Grading, theSampleProgramPassesItsTests)
{
    const RunResult run = RunWith({"--tests", Examples + "/sample-tests.txt", SampleProgram});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, SampleProgram + ": 5 von 5 F\xC3\xA4llen bestanden\n");
}

TEST_F(Grading, exitStatusTellsPassedFailedAndErrors)
{
    const std::string missing = (dir / "missing.txt").string();
    // Only the third line is wrong, with a space where the tab belongs; the comment line above it
    // must still be counted.
    const std::string broken = Write("broken.txt", "0\tBand=1\n; fine so far\n0 Band=1\n");
    const struct {
        std::vector<std::string> args;
        int status;
        // An empty part is found in any text, so these rows check the status alone.
        std::string errPart;
    } table[] = {
        {{"--tests", cases, good}, 0, ""},
        {{"--tests", cases, bad, good}, 4, ""},
        {{"--tests", broken, good}, 2, "Testdatei \"" + broken + "\", Zeile 3: Kein Tabulator"},
        {{"--tests", missing, good}, 2, "kann nicht ge\xC3\xB6" "ffnet werden"},
        {{"--tests", cases, missing, good}, 2, missing},
        {{"--tests", cases}, 2, "mindestens ein PROGRAMM"},
        {{"--tests", cases, "--csv", "--json", good}, 2, "--csv und --json"},
        {{"--csv", good, SampleTape}, 2, "nur mit --tests"},
        {{"--tests", cases, "--max-steps", "10", good}, 2, "Schrittgrenze steht in der Testdatei"},
        {{"--tests", cases, "--trace", good}, 2, "--tests nimmt nur --csv, --json, --xlsx und --detect-loops"},
    };
    // In one row the failing program comes first and the good one last: the later success must not
    // turn the 4 back into 0.
    for (const auto& c : table) {
        const RunResult run = RunWith(c.args);
        EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.args) << run.err;
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    }
    // The programs that could be read are graded all the same.
    EXPECT_EQ(RunWith({"--tests", cases, missing, good}).out,
              missing + ": 0 von 3 F\xC3\xA4llen bestanden (nicht lesbar)\n" + good + ": 3 von 3 F\xC3\xA4llen bestanden\n");
}

TEST_F(Grading, csvReadsBackFieldForFieldWithQuotesCommasAndLineBreaks)
{
    // The file name itself holds a comma, quotes and a line break, and the rule reads a comma and
    // writes a quote. In the first case this leaves a quote and a comma on the tape.
    const std::string odd = Write("a,\"b\"\nc.txt", "*s\t,\t\",r\te\n#e\t\t\t\n");
    const std::string tests = Write("odd-tests.txt", ", ,\tBand=\" ,\tEndzustand\n\tBand=x\n");
    const RunResult run = RunWith({"--tests", tests, "--csv", odd});
    EXPECT_EQ(run.status, 4);
    const auto rows = ParseCsv(run.out);
    ASSERT_TRUE(rows) << run.out;
    // The header and two cases. Rows are counted after parsing, because the name's line break
    // spreads a row over several lines of text.
    ASSERT_EQ(rows->size(), 3u) << run.out;
    EXPECT_EQ((*rows)[0], (std::vector<std::string>{"Programm", "Fall", "Eingabe", "Erwartungen", "Ergebnis", "Grund",
                                                     "Schritte", "Band", "Pr\xC3\xBC" "fung", "Befunde",
                                                     "Erste Warnung"}));
    EXPECT_EQ((*rows)[1], (std::vector<std::string>{odd, "1", ", ,", "Band=\" ,; Endzustand", "bestanden",
                                                     "Endzustand erreicht", "2", "\",", "", "0", ""}));
    // The empty input finds no rule for the blank and stops at once with a count of 1; the case
    // above made one move and has 2.
    EXPECT_EQ((*rows)[2], (std::vector<std::string>{odd, "2", "", "Band=x", "nicht bestanden",
                                                     "Kein Befehl f\xC3\xBCr Zustand \"s\" und Zeichen \"_\"", "1", "",
                                                     "", "0", ""}));
}

TEST_F(Grading, jsonGivesOneStrictObjectPerProgramAndCase)
{
    const RunResult run = RunWith({"--json", "--tests", cases, good, bad});
    EXPECT_EQ(run.status, 4);
    const auto lines = Lines(run.out);
    // Two programs with three cases each. Index 4 is therefore the second case of the bad program,
    // and index 5 its third, the one that passes.
    ASSERT_EQ(lines.size(), 6u) << run.out;
    std::string error;
    const auto second = fuzz::ParseStrictJson(lines[4], error);
    ASSERT_TRUE(second) << error << lines[4];
    // A key that is missing gives "(none)", so the comparison fails with a readable text and no
    // null pointer is followed.
    const auto text = [&](const char* key) { return second->Member(key) ? second->Member(key)->Text : "(none)"; };
    EXPECT_EQ(text("program"), bad);
    EXPECT_EQ(text("case"), "2");
    EXPECT_EQ(text("line"), "3");
    EXPECT_EQ(text("input"), "0");
    EXPECT_EQ(second->Member("expectations")->Items.size(), 1u);
    ASSERT_EQ(second->Member("failed")->Items.size(), 1u);
    EXPECT_EQ(second->Member("failed")->Items[0].Text, "Band=1");
    EXPECT_FALSE(second->Member("passed")->Bool);
    EXPECT_EQ(text("reason"), "no-instruction");
    EXPECT_EQ(text("state"), "c");
    EXPECT_EQ(text("tape"), "0");
    EXPECT_EQ(text("position"), "0");
    EXPECT_TRUE(fuzz::ParseStrictJson(lines[5], error)->Member("passed")->Bool);
    for (const std::string& line : lines)
        EXPECT_TRUE(fuzz::ParseStrictJson(line, error)) << error << line;
}

TEST_F(Grading, aProgramCheckWouldWarnAboutIsMarkedInEveryForm)
{
    const std::string empty = Write("empty.txt", "");
    const std::string one = Write("one.txt", "\tEndzustand\n");
    // The empty program halts in the empty state, but no "#" named it: the case fails.
    EXPECT_EQ(RunWith({"--tests", one, empty}).out,
              empty + ": Fall 1: Eingabe (leer), erwartet Endzustand, erhalten Zustand= (Kein Befehl f\xC3\xBCr Zustand "
                      "\"\" und Zeichen \"_\")\n" +
                  empty + ": 0 von 1 F\xC3\xA4llen bestanden (--check warnt)\n");
    const auto rows = ParseCsv(RunWith({"--tests", one, "--csv", empty, good}).out);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    // By the header checked further up, column 8 is "Prüfung" and column 10 "Erste Warnung".
    EXPECT_EQ((*rows)[1][8], "Warnung");
    EXPECT_EQ((*rows)[1][10], msg::CheckEmpty);
    EXPECT_EQ((*rows)[2][8], "");
    std::string error;
    EXPECT_TRUE(fuzz::ParseStrictJson(Lines(RunWith({"--tests", one, "--json", empty}).out)[0], error)
                    ->Member("checkWarning")
                    ->Bool);
}

TEST_F(Grading, checkTakesSeveralProgramsAndReportsEach)
{
    // No line begins with a star, so no start state is named.
    const std::string noStart = Write("nostart.txt", "a\t1\t1,r\ta\n");
    const RunResult run = RunWith({"--check", good, noStart, SampleProgram});
    // One program with a warning is enough for status 6, and the two without one print nothing.
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(run.out, noStart + ": Warnung: " + msg::CheckNoStart + "\n");
    const RunResult missing = RunWith({"--check", noStart, (dir / "missing.txt").string()});
    // A file that cannot be read outranks the warning about the other program, 2 instead of 6.
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.txt"), std::string::npos);
}

TEST_F(Grading, interruptStopsBeforeTheNextCaseAndExits130)
{
    // The flag is set before the run, so no case is judged, and the total speaks of 0 cases
    // checked, not of 0 out of 3.
    volatile std::sig_atomic_t interrupted = 1;
    const RunResult run = RunWith({"--tests", cases, good}, {&interrupted, false});
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.out, good + ": 0 von 0 gepr\xC3\xBC" "ften F\xC3\xA4llen bestanden, dann mit Strg+C abgebrochen\n");
}

TEST_F(Grading, ctrlCEndsTheExecutableAfterWhatWasDone)
{
    // The good program leaves the tape at once; the other counts in binary for ever, which
    // rules cannot shorten as they would a swing (to the largest step count at once).
    const std::string endless = Write("endless.txt", "*s\t_\t#,r\ti\ni\t1\t0,r\ti\ni\t0\t1,l\tb\ni\t_\t1,l\tb\n"
                                                     "b\t0\t0,l\tb\nb\t1\t1,l\tb\nb\t#\t#,r\ti\n#e\t\t\t\n");
    // The step limit is the largest 64-bit number, so that in practice only the signal can end the
    // second program. The one case has an empty input.
    const std::string tests = Write("long.txt", "Schrittgrenze: 9223372036854775807\n\tEndzustand\n");
    // A pipe lets the test wait for the first summary in a blocking read, so the signal is sent
    // neither too early nor after a guessed delay.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    TChild child;
    child.Args = {"--tests", tests, good, endless};
    // No file takes the output; Prepare puts the writing end of the pipe in its place.
    child.Out = "";
    child.Prepare = [&] {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
    };
    const pid_t pid = child.Start();
    ::close(pipeEnds[1]);
    // The first program's summary is flushed before the endless case begins.
    const std::string summary = good + ": 0 von 1 F\xC3\xA4llen bestanden\n";
    // On the empty tape the good program goes from r to c and stops at a blank for which c has no
    // rule, so its one case fails and the summary says 0 of 1.
    std::string seen;
    char buffer[256];
    // A read may bring only a part of the summary, so the pieces are gathered until the whole text
    // is there or the pipe ends.
    for (ssize_t got; seen.find(summary) == std::string::npos &&
                      (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        seen.append(buffer, size_t(got));
    ASSERT_NE(seen.find(summary), std::string::npos) << seen;
    ::kill(pid, SIGINT);
    // The end of the pipe is reached only when no process holds its writing end. That is why this
    // process closed its own copy after the start; with it open, the loop would hang.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        seen.append(buffer, size_t(got));
    ::close(pipeEnds[0]);
    // Waiting comes after the pipe is read to its end, since a child blocked on a full pipe could
    // not finish.
    const int raw = TChild::Wait(pid);
    // The signal must lead to an orderly exit with the last total printed, not kill the process.
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 130);
    EXPECT_NE(seen.find(endless + ": 0 von 0 gepr\xC3\xBC" "ften F\xC3\xA4llen bestanden, dann mit Strg+C abgebrochen\n"),
              std::string::npos)
        << seen;
}

} // namespace
