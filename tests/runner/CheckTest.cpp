/*
 * Covers what the runner says about a program and about the end of a run. The first tests check
 * --check, whose findings go to standard output and whose status is 0 without warnings, 6 with one
 * and 2 when there is no readable program. The later ones run programs that end in different ways
 * and look for the reason and the last executed line in both the JSON and the text report. Much of
 * the expected wording comes from the constants in msg, so that rewording a message does not break
 * these tests.
 */
#include "HaltReason.h"
#include "Messages.h"
#include "RunnerFixture.h"

#include <cstdlib>
#include <sys/wait.h>

namespace {

TEST_F(Runner, checkOfAWellFormedProgramPrintsNothingAndExitsZero)
{
    const RunResult run = RunWith({"--check", SampleProgram});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(Runner, checkPrintsOneGnuStyleLinePerFindingAndExitsSixOnAWarning)
{
    const std::string program = Write("p.txt", ";Test\r\n"
                                               "*a\t1\t1,lnks\tb\r\n"
                                               "a 0 0,r a\r\n"
                                               "\r\n"
                                               "a\t1\t0,r\tc\r\n");
    const RunResult run = RunWith({"--check", program});
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(run.err, "");
    // The findings come in the order of their lines, with the path in front of each. "Warnung" is
    // what leads to status 6; "Hinweis" alone does not.
    EXPECT_EQ(run.out, program + ":2: Warnung: " + msg::FormatAll(msg::CheckUnknownDirection, {"lnks"}) +
                           "\n" + program +
                           ":2: Warnung: " + msg::FormatAll(msg::CheckShadowed, {"5", "a", "1"}) + "\n" +
                           program + ":2: Hinweis: " + msg::FormatAll(msg::CheckUnhandledNext, {"b"}) + "\n" +
                           program + ":3: Warnung: " + msg::FormatAll(msg::CheckNoTab, {"a 0 0,r a"}) + "\n" +
                           program + ":5: Hinweis: " + msg::FormatAll(msg::CheckUnhandledNext, {"c"}) + "\n");
}

TEST_F(Runner, checkNamesNoLineWhereTheWholeProgramIsMeantAndHintsAloneExitZero)
{
    const std::string noStart = Write("nostart.txt", "a\t1\t1,r\ta\n");
    const RunResult warned = RunWith({"--check=" + noStart});
    EXPECT_EQ(warned.status, 6);
    // No single line is at fault when the start state is missing, so the severity follows the path
    // directly, without a number.
    EXPECT_EQ(warned.out, noStart + ": Warnung: " + msg::CheckNoStart + "\n");

    const std::string hintsOnly = Write("hint.txt", "*a\t1\t1,r\tb\n");
    const RunResult hinted = RunWith({"--check", hintsOnly});
    EXPECT_EQ(hinted.status, 0);
    EXPECT_EQ(hinted.out,
              hintsOnly + ":1: Hinweis: " + msg::FormatAll(msg::CheckUnhandledNext, {"b"}) + "\n");
}

TEST_F(Runner, checkReportsMissingValuesAndUnreadablePrograms)
{
    // The expected message is split after \xB6 because a hex escape takes in all the hex digits
    // that follow, and the "f" of the next letters is one.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--check"}, "braucht einen Wert"},
        {{"--check", (dir / "missing.txt").string()},
         "kann nicht ge\xC3\xB6"
         "ffnet werden"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunWith(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(Runner, checkExecutableExitsSixOnAWarning)
{
    const std::string program = Write("p.txt", "*a\t1\t1,lnks\ta\n");
    const std::string out = (dir / "out.txt").string();
    // std::system gives a raw wait status; the runner is the shell's last command, so its status
    // becomes the shell's.
    const int raw = std::system((std::string(QUENDAL_RUN_PATH) + " --check " + program + " >" + out).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 6);
    EXPECT_EQ(ReadBytes(out).rfind(program + ":1: Warnung: Unbekannte Richtung \"lnks\"", 0), 0u)
        << ReadBytes(out);
}

// One way for a run to end: key is the expected "Reason" in the JSON, text what follows "Grund:"
// in the text report.
struct ReasonCase {
    const char* name;
    std::string program, tape, maxSteps;
    std::string key, text;
    // Counted from 1 over all lines, comments and empty ones included; 0 if no step executed an
    // instruction.
    int64_t line;
};

// Every way a run can end, with the line of the last instruction that a step executed.
TEST_F(Runner, everyReportGivesTheReasonAndTheLastExecutedLine)
{
    const ReasonCase cases[] = {
        {"endState", ";c\n\n*a\t1\t0,r\ta\na\t0\t0,r\te\n#e\n", "1\n1\n0\n0\n", "100", "end-state",
         msg::HaltEndState, 4},
        {"noInstruction", "*a\t1\t1,r\ta\n", "1\n1\nx y\n", "100", "no-instruction",
         msg::FormatAll(msg::HaltNoInstruction, {"a", "x y"}), 1},
        {"noStepExecutedOne", "*a\t1\t1,r\ta\n", "0\n", "100", "no-instruction",
         msg::FormatAll(msg::HaltNoInstruction, {"a", "0"}), 0},
        {"leftEdge", "*a\t1\t1,r\ta\n\t0\t0,l\tb\nb\t1\t1,links\tb\n", "1\n0\n", "100", "left-edge",
         msg::HaltLeftEdge, 3},
        {"stepLimit", "*a\t\t,r\ta\n", "\n", "5", "step-limit", "Schrittgrenze erreicht", 1},
        {"noStepAllowed", "*a\t\t,r\ta\n", "\n", "0", "step-limit", "Schrittgrenze erreicht", 0},
    };
    for (const ReasonCase& c : cases) {
        const std::string program = Write("p.txt", c.program);
        const std::string tape = Write("t.txt", c.tape);
        const RunResult json = RunWith({"--json", "--max-steps", c.maxSteps, program, tape});
        // "Reason" and "Line" are the last two keys, so comparing the end of the output is enough.
        const std::string tail = ",\"Reason\":\"" + c.key + "\",\"Line\":" + std::to_string(c.line) + "}\n";
        // Has to stop the test: with a shorter output the unsigned subtraction below would wrap
        // around and substr would throw.
        ASSERT_GE(json.out.size(), tail.size()) << c.name;
        EXPECT_EQ(json.out.substr(json.out.size() - tail.size()), tail) << c.name << ": " << json.out;

        const RunResult text = RunWith({"--max-steps", c.maxSteps, program, tape});
        // The line breaks on both sides pin the reason to a line of its own, right before the
        // tape.
        EXPECT_NE(text.out.find("\nGrund: " + c.text + "\nBand:\n"), std::string::npos)
            << c.name << ": " << text.out;
    }
}

TEST_F(Runner, helpDescribesCheckAndReasons)
{
    const RunResult run = RunWith({"--help"});
    for (const char* word :
         {"--check PROGRAMM", "Warnung", "Grund:", "\"Reason\"", "no-instruction", "\"Line\""})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

} // namespace
