/*
 * Calls the command in process with --dot and checks its exit status, its output and its messages.
 * For a good program the output must equal the text that BuildStateDiagram and DiagramDotText give
 * for the same lines; calls that cannot give a diagram must end with status 2 and print nothing on
 * standard output. The last test runs --check on two example programs.
 */
#include "RunnerFixture.h"
#include "StateDiagram.h"
#include "TextFile.h"

namespace {

TEST_F(Runner, dotPrintsTheProgramsDiagramAndExitsZero)
{
    const std::string program = Write("p.txt", "*a\t1\t0,r\tb\r\nb\t0\t0,l\ta\r\n#e\r\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--dot", program}, std::vector<std::string>{"--dot=" + program}}) {
        const RunResult run = RunWith(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // The expected text comes from the same functions, so this shows only that the command
        // passes it on unchanged; the next check makes sure that it holds a real edge, from a to
        // b.
        EXPECT_EQ(run.out, DiagramDotText(BuildStateDiagram(ReadTextFileLines(program))));
        EXPECT_NE(run.out.find("s0 -> s1"), std::string::npos) << run.out;
    }
}

TEST_F(Runner, dotRefusesTapesAndReportsUnreadablePrograms)
{
    const struct {
        std::vector<std::string> args;
        // The literal for "geöffnet" is split because a hex escape takes in all hex digits after
        // it, and the f would count as one.
        const char* message;
    } cases[] = {
        {{"--dot", SampleProgram, SampleTape}, "nimmt keine B\xC3\xA4nder"},
        {{"--dot"}, "braucht einen Wert"},
        {{"--dot", SampleProgram, "--check", SampleProgram}, "nicht zusammen"},
        {{"--dot", (dir / "missing.txt").string()}, "kann nicht ge\xC3\xB6" "ffnet werden"},
        {{"--dot", dir.string()}, "ist ein Ordner"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunWith(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(Runner, dotReadsTheProgramFromStandardInput)
{
    // The only rule leads from q back to q, hence the edge s0 -> s0; the file's small r is
    // expected as a capital R.
    std::istringstream in("*q\tx\ty,r\tq\n");
    TRunEnvironment environment;
    environment.In = &in;
    const RunResult run = RunWith({"--dot", "-"}, environment);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("s0 -> s0 [id=\"e0\", label=\"x\xE2\x86\x92y,R\"]"), std::string::npos) << run.out;
}

TEST_F(Runner, examplesPassTheCheck)
{
    for (const char* name : {"sample-program.txt", "palindrome-program.txt"}) {
        const RunResult run = RunWith({"--check", Examples + "/" + name});
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.out, "") << name;
    }
}

} // namespace
