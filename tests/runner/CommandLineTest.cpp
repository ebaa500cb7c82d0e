/*
 * Checks how arguments and standard input are understood: values joined by "=", malformed options,
 * "-" in place of a file, and the prefix of error messages. A form under test is mostly compared
 * with a plain run that must give the same output, so the report itself is not spelled out again.
 * RunWithInput supplies a string as standard input within this process; the last test repeats this
 * with the real executable and a shell redirection.
 */
#include "RunnerFixture.h"

#include <cstdlib>
#include <sys/wait.h>

namespace {

// Turns every "1" into "0" while walking right, and enters the end state "e" on the first "0".
const char* Walker = "*s\t1\t0,r\ts\ns\t0\t0,r\t#e\n";

RunResult RunWithInput(std::vector<std::string> args, const std::string& input)
{
    std::istringstream in(input);
    TRunEnvironment environment;
    // The environment holds just a pointer to the local stream, which is good for as long as
    // RunWith is running; the environment must not be kept beyond this call.
    environment.In = &in;
    return RunWith(std::move(args), environment);
}

TEST_F(Runner, optionValuesMayFollowAnEqualsSign)
{
    const std::string program = Write("p.txt", Walker);
    const std::string tape = Write("t.txt", "1\n1\n1\n0\n");
    const std::string apart = (dir / "apart.txt").string(), joined = (dir / "joined.txt").string();
    // Two steps are too few for the three "1" of the tape, so both runs stop at the limit in state
    // "s". The status is 3 although "e" was expected, because a state is judged only after a halt.
    const RunResult separate =
        RunWith({"--max-steps", "2", "--tape-out", apart, "--expect-state", "e", program, tape});
    const RunResult together =
        RunWith({"--max-steps=2", "--tape-out=" + joined, "--expect-state=e", program, tape});
    EXPECT_EQ(together.status, 3);
    EXPECT_EQ(together.out, separate.out);
    EXPECT_NE(together.out.find("Schritte: 2\n"), std::string::npos) << together.out;
    // The end tapes go to different files, so a joined value that was cut short or ignored shows
    // here.
    EXPECT_EQ(ReadBytes(joined), ReadBytes(apart));

    // Only the first "=" separates: the rest belongs to the value.
    const RunResult expect = RunWith({"--expect-state=a=b", program, tape});
    // The run halts in "e", which is not "a=b", hence 4. Splitting at the last "=" would leave an
    // unknown option name and give status 2 instead.
    EXPECT_EQ(expect.status, 4);
}

TEST_F(Runner, badOptionFormsAreRejected)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--json=yes", SampleProgram, SampleTape}, "Die Option --json nimmt keinen Wert."},
        {{"--help=1"}, "Die Option --help nimmt keinen Wert."},
        {{"--max-steps=", SampleProgram, SampleTape}, "Schrittgrenze \"\""},
        {{"--max-steps=-5", SampleProgram, SampleTape}, "Schrittgrenze \"-5\""},
        {{"--fast=1", SampleProgram, SampleTape}, "Unbekannte Option \"--fast\""},
        {{"-", "-"}, "Nur eine Datei kann mit - von der Standardeingabe gelesen werden."},
        {{SampleProgram, "-", SampleTape, "-"}, "Nur eine Datei kann mit -"},
    };
    for (const auto& c : cases) {
        // Standard input holds a valid program in every case, so a refusal comes from the
        // arguments and not from empty input.
        const RunResult run = RunWithInput(c.args, Walker);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_EQ(run.err.rfind("quendal-run: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(Runner, aDashReadsTheProgramOrTheTapeFromStandardInput)
{
    const std::string program = Write("p.txt", Walker);
    const std::string tape = Write("t.txt", "1\n1\n0\n");
    // A single tape gives no "file" key, so this output can be compared directly with runs that
    // read one of the files from standard input.
    const RunResult fromFiles = RunWith({"--json", program, tape});
    ASSERT_EQ(fromFiles.status, 0) << fromFiles.err;

    // Input is decoded as a file is: CR LF breaks, a byte-order mark.
    const RunResult programIn = RunWithInput({"--json", "-", tape}, "\xEF\xBB\xBF*s\t1\t0,r\ts\r\ns\t0\t0,r\t#e\r\n");
    EXPECT_EQ(programIn.status, 0) << programIn.err;
    // The same output shows that neither the byte-order mark nor the carriage returns ended up in
    // a state or symbol.
    EXPECT_EQ(programIn.out, fromFiles.out);

    const RunResult tapeIn = RunWithInput({"--json", program, "-"}, "1\n1\n0\n");
    EXPECT_EQ(tapeIn.status, 0) << tapeIn.err;
    EXPECT_EQ(tapeIn.out, fromFiles.out);

    // Among several tapes "-" is named like a file.
    const RunResult batch = RunWithInput({"--json", program, tape, "-"}, "1\n1\n0\n");
    EXPECT_NE(batch.out.find("{\"file\":\"-\",\"outcome\":\"halted\""), std::string::npos) << batch.out;

    // After "--" every argument is a file, "=" or not.
    const std::string odd = Write("--odd=1.txt", "1\n1\n0\n");
    const RunResult dashed = RunWith({"--json", program, "--", odd});
    EXPECT_EQ(dashed.out, fromFiles.out) << dashed.err;
}

TEST_F(Runner, everyErrorMessageStartsWithTheProgramName)
{
    // This program moves left from the first cell, so the first case is a run that starts and
    // fails, while the others fail over a file or an option.
    const std::string leaves = Write("leaves.txt", "*s\ta\ta,l\ts\n");
    const std::string tape = Write("t.txt", "a\n");
    const std::string missing = (dir / "missing.txt").string();
    // The directory "no" does not exist, so the file for the end tape cannot be created.
    const std::string unwritable = (dir / "no" / "out.txt").string();
    const std::vector<std::string> cases[] = {
        {leaves, tape},
        {missing, tape},
        {leaves, missing},
        {leaves, dir.string()},
        {"--tape-out", unwritable, leaves, tape},
        {"--nonsense"},
    };
    for (const auto& args : cases) {
        const RunResult run = RunWith(args);
        // Checked first and with an ASSERT, so that a case without any message is named by its
        // first argument.
        ASSERT_FALSE(run.err.empty()) << args[0];
        EXPECT_EQ(run.err.rfind("quendal-run: ", 0), 0u) << run.err;
    }
}

TEST_F(Runner, executableReadsADashFromItsStandardInput)
{
    const std::string program = Write("p.txt", Walker);
    const std::string tape = Write("t.txt", "1\n1\n0\n");
    const std::string out = (dir / "out.txt").string();
    // The shell connects the program file to standard input, so "-" stands for the program here
    // and the tape is read by name.
    const std::string command = std::string(QUENDAL_RUN_PATH) + " --json --max-steps=50 - " + tape + " <" +
                                program + " >" + out;
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    // The tape needs three steps, so the limit of 50 does not matter and the output must equal
    // that of the run without one.
    EXPECT_EQ(ReadBytes(out), RunWith({"--json", program, tape}).out);
}

} // namespace
