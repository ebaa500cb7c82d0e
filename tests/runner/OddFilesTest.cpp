/*
 * Feeds quendal-run unusual inputs: pipes, a FIFO that stays silent, endless streams, a program
 * too big for memory, file names in other encodings and tapes full of byte order marks. Tests that
 * need process substitution or a memory limit go through Shell, which leaves the error output in
 * err for the checks that follow; the FIFO test starts the child itself so that it can signal it,
 * and the rest use RunWith.
 */
#include "ChildProcess.h"
#include "RunnerFixture.h"
#include "TextFile.h"

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class OddFiles : public Runner {
protected:
    // Set while the fixture is constructed, before SetUp runs. Each Shell call overwrites the
    // file, so it has to be read before the next call.
    std::string err = (dir / "err.txt").string();

    // quendal-run under a shell, with a limit on its memory (KiB) when one is given.
    int Shell(const std::string& command, long memory = 0, const std::string& out = "/dev/null")
    {
        // The limit is set inside the new shell, so it binds that shell and its children but not
        // the test process.
        const std::string limit = memory ? "ulimit -v " + std::to_string(memory) + "; " : "";
        const std::string script = limit + command + " >" + out + " 2>" + err;
        // std::system uses sh, which need not know <(...), hence bash. The script sits in single
        // quotes, so command must not contain one.
        const int raw = std::system(("bash -c '" + script + "'").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

TEST_F(OddFiles, pipesAndProcessSubstitutionAreRead)
{
    const std::string run = std::string(QUENDAL_RUN_PATH) + " --json " + SampleProgram;
    const std::string out = (dir / "out.txt").string();
    EXPECT_EQ(Shell(run + " <(cat " + SampleTape + ")", 0, out), 0) << ReadBytes(err);
    // One run reads /dev/fd/N and the other a path, so equal output also means that the tape's
    // name does not appear in it.
    EXPECT_EQ(ReadBytes(out), RunWith({"--json", SampleProgram, SampleTape}).out);
}

TEST_F(OddFiles, ctrlCEndsAReadThatWaitsOnAPipe)
{
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = TChild{{SampleProgram, fifo}, "/dev/null", err, {}}.Start();
    // Opening the pipe's writing end succeeds only once the child holds its reading end:
    // from then on the child waits for data that never comes.
    int writer = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, SIGINT);
    // The writing end stays open until the child is gone; closing it earlier would give the child
    // an end of file and let it finish by itself.
    const int raw = TChild::Wait(child);
    ::close(writer);
    // Checked only after the child has been signalled and waited for, so a failure here leaves no
    // process behind.
    ASSERT_GE(writer, 0) << "quendal-run never opened the pipe";
    // The child must die of the signal itself; catching it and exiting with a status would not
    // count.
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGINT) << raw;
}

TEST_F(OddFiles, anEndlessStreamEndsWithStatusFiveNamingIt)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    const std::string run = std::string(QUENDAL_RUN_PATH) + " ";
    // yes never stops writing, so the reading grows until it meets the limit of 150000 KiB.
    EXPECT_EQ(Shell(run + SampleProgram + " <(yes)", 150000), 5);
    EXPECT_NE(ReadBytes(err).find("Der Arbeitsspeicher reicht f\xC3\xBCr \"/dev/fd/"), std::string::npos)
        << ReadBytes(err);
    // The same with the endless stream in the program's place.
    EXPECT_EQ(Shell(run + "<(yes) " + SampleTape, 150000), 5);
    EXPECT_NE(ReadBytes(err).find("/dev/fd/"), std::string::npos) << ReadBytes(err);

    // A NUL byte ends the text, so an endless stream of them reads as an empty tape at once.
    EXPECT_EQ(Shell(run + "--max-steps 3 " + SampleProgram + " /dev/zero", 150000), 0) << ReadBytes(err);
}

TEST_F(OddFiles, outOfMemoryWhileTakingInTheProgramNamesTheProgram)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    // 3 MB of text read fine; its 300,000 instructions do not fit in what is left.
    std::string program = "*a\t0\t1,r\tb\n";
    for (int i = 0; i < 300'000; ++i)
        program += "q" + std::to_string(i) + "\t0\t1,r\tq\n";
    const std::string programFile = Write("big-program.txt", program);
    const std::string tapeFile = Write("tape.txt", "0\n");
    // The limit is less than half of that for the endless streams, so that storing the
    // instructions exhausts it.
    EXPECT_EQ(Shell(std::string(QUENDAL_RUN_PATH) + " " + programFile + " " + tapeFile, 70000), 5);
    EXPECT_NE(ReadBytes(err).find("\"" + programFile + "\""), std::string::npos) << ReadBytes(err);
    EXPECT_EQ(ReadBytes(err).find("tape.txt"), std::string::npos) << ReadBytes(err);
}

TEST_F(OddFiles, fileNamesInJsonAreUtf8)
{
    const std::string program = Write("p.txt", "*a\t0\t0,r\t#e\n");
    // A lone E4 is not valid UTF-8 and is read as Windows-1252. In the last case 80 becomes the
    // euro sign, U+20AC, and 9F becomes U+0178, where Latin-1 would give control characters.
    const struct {
        std::string name, json;
    } cases[] = {
        {"b\xE4nd.txt", "b\xC3\xA4nd.txt"},        // Windows-1252
        {"b\xC3\xA4nd.txt", "b\xC3\xA4nd.txt"},    // already UTF-8
        {"\x80\x9F.txt", "\xE2\x82\xAC\xC5\xB8.txt"},
    };
    for (const auto& c : cases) {
        const std::string tape = Write(c.name, "0\n");
        const RunResult run = RunWith({"--json", program, tape, tape});
        const std::string expected = "{\"file\":\"" + (dir / c.json).string() + "\",";
        // rfind with position 0 looks at the start alone, so this is a test for a prefix.
        EXPECT_EQ(run.out.rfind(expected, 0), 0u) << run.out;
        EXPECT_EQ(BytesToUtf8(run.out), run.out) << run.out;
    }
}

TEST_F(OddFiles, everyTapeFileReadsBackAsTheSameCells)
{
    const std::string program = Write("p.txt", "*a\t0\t0,r\t#e\n");
    const std::string mark = "\xEF\xBB\xBF";
    const TLineList cases[] = {
        {mark + "a", "b"},
        {mark, mark},
        {mark + mark + "x"},
        {"", "", "a\xC3\xA4"},
        {"a" + mark},
    };
    const std::string out = (dir / "out.txt").string();
    for (const TLineList& cells : cases) {
        std::string bytes = mark; // a mark for the reading to drop, so the cells' own marks stay
        for (const std::string& cell : cells)
            bytes += cell + "\n";
        const std::string tape = Write("t.txt", bytes);
        // Checks the reader by itself first, so that a mismatch after the run points to the
        // written tape.
        ASSERT_EQ(ReadTextFileLines(tape), cells);
        // With no step allowed the program changes no cell and the run ends at its limit, status
        // 3; the tape written out must therefore equal the one read in.
        EXPECT_EQ(RunWith({"--max-steps", "0", "--tape-out", out, program, tape}).status, 3);
        EXPECT_EQ(ReadTextFileLines(out), cells) << bytes;
    }
}

} // namespace
