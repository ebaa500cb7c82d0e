/*
 * Drives the runner with one program and several tapes, and ends runs from outside, by an
 * interrupt or by a lack of memory. The tests write small programs and tapes to files, run them in
 * this process through RunWith or RunQuendal or as a separate process, and compare output and exit
 * status. Part of the expected batch output is built from runs of the same tapes alone. The
 * statuses seen here are 0 for a halt, 1 for the left edge, 2 for an unreadable file, 3 for the
 * step limit, 4 for an unexpected state, 5 for exhausted memory and 130 for an interrupt.
 */
#include "ChildProcess.h"
#include "RunnerFixture.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <sys/wait.h>
#include <thread>

namespace {

// Steps back and forth between two cells for ever.
const char* Pendulum = "*a\t0\t0,r\tb\nb\t0\t0,l\ta\n";

// An output another thread may watch while the run writes to it.
class TWatchedOutput : public std::streambuf {
public:
    // True once text stands anywhere in what has been written so far, false after the timeout. The
    // whole of FText is searched, so a text that arrives in several pieces, or before the call, is
    // found too.
    bool WaitFor(const std::string& text, std::chrono::seconds timeout)
    {
        std::unique_lock lock(FMutex);
        // Waiting releases FMutex, without which xsputn could never append the text waited for.
        // The condition is tested before the first wait, so an earlier notification is not missed.
        return FArrived.wait_for(lock, timeout, [&] { return FText.find(text) != std::string::npos; });
    }
    // Returns a copy taken under the lock: a reference would let the caller read the string while
    // the run appends to it.
    std::string Text() const
    {
        const std::lock_guard lock(FMutex);
        return FText;
    }

protected:
    // The buffer sets up no put area, so a single character put into the stream arrives here. It
    // goes on to xsputn, which takes the lock; locking here as well would deadlock, since
    // std::mutex is not recursive.
    int overflow(int c) override
    {
        // With eof there is no character to store. The answer must differ from eof, which would
        // tell the stream that the write failed.
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        xsputn(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        // Appending and notifying happen under the same mutex that WaitFor holds while it
        // searches, so the search sees whole writes.
        const std::lock_guard lock(FMutex);
        FText.append(text, static_cast<size_t>(count));
        FArrived.notify_all();
        // Anything less than count would make the stream set its bad bit and drop later output.
        return count;
    }

private:
    mutable std::mutex FMutex;
    std::condition_variable FArrived;
    std::string FText;
};

// Runs a shell command and gives its exit status. std::system returns a raw wait status, which has
// to be unpacked first; -1 stands for a command that could not be started or was ended by a
// signal.
int ExitStatusOf(const std::string& command)
{
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace

TEST_F(Runner, batchPrintsOneBlockPerTapeHeadedByItsFile)
{
    const std::string program = Write("p.txt", "*s\t1\t0,r\ts\ns\t0\t0,r\t#e\n");
    const std::string one = Write("one.txt", "1\n0\n");
    const std::string two = Write("two.txt", "1\n1\n0\n");
    const RunResult run = RunWith({program, one, two});
    EXPECT_EQ(run.status, 0);
    // The expected text is put together from two single runs, so this test fixes only the headings
    // and the empty line between the blocks, not the report's own wording.
    const RunResult first = RunWith({program, one}), second = RunWith({program, two});
    EXPECT_EQ(run.out, "Banddatei: " + one + "\n" + first.out + "\nBanddatei: " + two + "\n" + second.out);
}

TEST_F(Runner, batchSharesTheProgramYetEachTapeGivesWhatItGivesAlone)
{
    // Tapes with other blanks (more than are kept numbered at once), symbols only
    // the tape has, no cells at all, and the program's symbols in another order.
    const std::string program = Write("p.txt", "*s\t_\t1,r\tt\ns\t1\t_,r\ts\nt\t0\t\xC3\xA4,l\ts\n"
                                               "t\t_\t0,r\t#e\nt\tx\t_,r\tt\n");
    // a.txt and g.txt hold the same cells with five other tapes between them: anything those leave
    // behind in the shared program would show as a difference in g.txt.
    const std::vector<std::string> tapes = {
        Write("a.txt", "1\n1\n_\n"),           Write("b.txt", "0\nx\n0\n"),
        Write("c.txt", "q\nx\nr\n\xE4\nq\n"), Write("d.txt", ""),
        Write("e.txt", "_\n0\n1\n_\n"),        Write("f.txt", "x\n1\n\n"),
        Write("g.txt", "1\n1\n_\n"),           Write("h.txt", "1\n"),
        Write("i.txt", "_\nx\n"),              Write("j.txt", "1\n_\n"),
    };
    std::vector<std::string> args = {"--json", "--max-steps", "40", program};
    // The tapes have to come last and in this order, because line i of the output is compared with
    // tape i.
    args.insert(args.end(), tapes.begin(), tapes.end());
    const std::vector<std::string> lines = Lines(RunWith(args).out);
    ASSERT_EQ(lines.size(), tapes.size());
    for (size_t i = 0; i < tapes.size(); ++i) {
        const std::string alone = RunWith({"--json", "--max-steps", "40", program, tapes[i]}).out;
        // A batch line is the single run's JSON object with a "file" key in front. substr(1) drops
        // the opening brace of the single result, which the expected text supplies itself.
        EXPECT_EQ(lines[i] + "\n", "{\"file\":\"" + tapes[i] + "\"," + alone.substr(1)) << tapes[i];
    }
}

TEST_F(Runner, batchJsonHasAFileKeyAndTheLargestStatusWins)
{
    // The symbol under the head picks the outcome: "1" walks right, "L" in the first cell leaves
    // the tape on the left, "R" keeps walking right until the limit, and "x" has no instruction
    // and halts.
    const std::string program = Write("p.txt", "*s\t1\t1,r\ts\ns\tL\tL,l\ts\ns\tL\tL,l\ts\ns\tR\tR,r\ts\n");
    const std::string halts = Write("halts.txt", "1\n1\nx\n");
    const std::string leaves = Write("leaves.txt", "L\n");
    const std::string runs = Write("runs.txt", "R\n");
    const std::string missing = (dir / "missing.txt").string();

    const RunResult run = RunWith({"--json", "--max-steps", "50", program, halts, missing, leaves, runs});
    // The four tapes give 0, 2, 1 and 3 in this order; the run ends with the largest, 3.
    EXPECT_EQ(run.status, 3);
    const auto lines = Lines(run.out);
    // Four tapes but three lines: the missing file yields a message on the error output and no
    // JSON, and the tapes after it still run.
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0].rfind("{\"file\":\"" + halts + "\",\"outcome\":\"halted\",", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("{\"file\":\"" + leaves + "\",\"outcome\":\"left-edge\",", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("{\"file\":\"" + runs + "\",\"outcome\":\"step-limit\",", 0), 0u) << lines[2];
    EXPECT_NE(run.err.find("missing.txt"), std::string::npos) << run.err;

    // Each tape starts from a freshly loaded machine: the same result as a run of its own.
    const RunResult alone = RunWith({"--json", "--max-steps", "50", program, runs});
    // The length of size minus 2 leaves out the opening brace and the final line break, since
    // Lines has already taken the break off lines[2].
    EXPECT_EQ(lines[2], "{\"file\":\"" + runs + "\"," + alone.out.substr(1, alone.out.size() - 2));

    // The largest status wins wherever its tape stands: 0 and 2 give 2 with the larger one last, 1
    // and 0 give 1 with the larger one first.
    EXPECT_EQ(RunWith({program, halts, missing}).status, 2);
    EXPECT_EQ(RunWith({program, leaves, halts}).status, 1);
}

// The expected state is compared only when a run halts. On "1" the program steps into "yes", which
// has no instruction and so halts there: status 0 if "yes" is expected, 4 otherwise. Leaving the
// tape or reaching the step limit keeps its own status, 1 or 3. With several tapes a single
// mismatch is enough, as 0, 4, 0 gives 4.
TEST_F(Runner, expectStateTurnsAHaltInAnotherStateIntoStatusFour)
{
    const std::string program = Write("p.txt", "*s\t1\t1,r\tyes\ns\t0\t0,r\tno\ns\tL\tL,l\tyes\n");
    const std::string accepted = Write("accepted.txt", "1\n");
    const std::string rejected = Write("rejected.txt", "0\n");
    const std::string leaves = Write("leaves.txt", "L\n");
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--expect-state", "yes", program, accepted}, 0},
        {{"--expect-state", "yes", program, rejected}, 4},
        {{"--expect-state", "no", program, rejected}, 0},
        {{"--expect-state", "", program, accepted}, 4},
        {{"--expect-state", "yes", program, leaves}, 1}, // no halt in a state: the left edge counts
        {{"--expect-state", "yes", "--max-steps", "0", program, accepted}, 3},
        {{"--expect-state", "yes", program, accepted, rejected, accepted}, 4},
    };
    for (const auto& c : cases) {
        const RunResult run = RunWith(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[1] << " " << c.args.back();
        // The report is printed even when the state is not the expected one; only the status tells
        // the difference.
        EXPECT_NE(run.out.find("Ergebnis:"), std::string::npos);
    }
}

TEST_F(Runner, tapeOutWithSeveralTapesNumbersTheFiles)
{
    const std::string program = Write("p.txt", "*s\ta\tb,r\ts\n");
    const std::string one = Write("one.txt", "a\nx\n");
    const std::string two = Write("two.txt", "a\na\nx\n");
    // In a batch "{}" is replaced by the tape's place among the tapes, counted from 1, so that the
    // end tapes do not overwrite one another.
    const std::string pattern = (dir / "end-{}.txt").string();
    EXPECT_EQ(RunWith({"--tape-out", pattern, program, one, two}).status, 0);
    // The tape was written with plain line feeds, yet the end tape has CR LF after every cell, the
    // last one included.
    EXPECT_EQ(ReadBytes(dir / "end-1.txt"), "b\r\nx\r\n");
    EXPECT_EQ(ReadBytes(dir / "end-2.txt"), "b\r\nb\r\nx\r\n");
}

TEST_F(Runner, interruptReportsTheRunSoFarAsAStepLimitAndSkipsTheRest)
{
    const std::string program = Write("p.txt", Pendulum);
    const std::string tape = Write("t.txt", "0\n0\n");
    // The flag is set before the run starts, so the test needs neither a thread nor a signal, and
    // the endless pendulum still returns.
    volatile std::sig_atomic_t interrupted = 1;
    const RunResult run = RunWith({"--json", program, tape, tape}, {&interrupted, false});
    // 130 is the shell's convention for a process ended by Ctrl+C: 128 plus 2, the number of
    // SIGINT.
    EXPECT_EQ(run.status, 130);
    const auto lines = Lines(run.out);
    // The same tape is passed twice, but one line comes out: the second is not started after the
    // interrupt. The outcome stays "step-limit"; "Reason" is what tells an interrupt from a limit
    // really reached.
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_NE(lines[0].find("\"outcome\":\"step-limit\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"Halted\":false"), std::string::npos);
    EXPECT_NE(lines[0].find("\"Reason\":\"interrupted\""), std::string::npos) << lines[0];
}

// Two threads share err and interrupted. The run writes its progress to err, the user thread waits
// for it there and then sets the flag, and the run sees the flag and returns. RunQuendal is called
// directly because the test needs its own error stream to watch.
TEST_F(Runner, longRunShowsProgressOnATerminalUntilInterrupted)
{
    const std::string program = Write("p.txt", Pendulum);
    const std::string tape = Write("t.txt", "0\n0\n");
    volatile std::sig_atomic_t interrupted = 0;
    TWatchedOutput err;
    std::ostream errStream(&err);
    // The user presses Ctrl+C once the progress shows, however long that takes.
    std::thread user([&] {
        // The result is ignored on purpose: if no progress shows within 60 seconds, the flag is
        // set all the same, so the run ends and the checks below fail instead of the test hanging.
        err.WaitFor(" Mio. Schritte/s", std::chrono::seconds(60));
        interrupted = 1;
    });
    std::ostringstream out;
    // Stepping: rules would prove the pendulum a cycle and reach the largest step count at once.
    const int status = RunQuendal({"--progress", "--engine", "step", "--max-steps", "9223372036854775807", program,
                                   tape},
                                  out, errStream, {&interrupted, true});
    // The thread uses err and interrupted by reference and must be finished before they go out of
    // scope; a joinable std::thread that is destroyed ends the whole process.
    user.join();
    EXPECT_EQ(status, 130);
    EXPECT_EQ(out.str().rfind("Ergebnis: Schrittgrenze erreicht\nZustand: ", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("\nGrund: mit Strg+C abgebrochen\n"), std::string::npos) << out.str();
    EXPECT_NE(err.Text().find(" Schritte, "), std::string::npos) << err.Text();
    EXPECT_NE(err.Text().find(" Mio. Schritte/s"), std::string::npos) << err.Text();
}

TEST_F(Runner, ctrlCStopsTheExecutableWithStatus130)
{
    const std::string program = Write("p.txt", Pendulum);
    const std::string tape = Write("t.txt", "0\n0\n");
    const std::string out = (dir / "out.txt").string();
    // Ctrl+C while a file is read ends the process at once; the progress on the terminal
    // shows that the run itself has begun.
    TTerminal terminal;
    if (!terminal.Opened())
        GTEST_SKIP() << "no pseudo terminal can be opened here";
    // Standard output goes to a file and the error output to the pseudo terminal, so the result
    // can be read apart from the progress.
    const TChild child{{"--progress", "--engine", "step", "--max-steps", "9223372036854775807", program, tape}, out,
                       terminal.Name(), {}};
    const pid_t pid = child.Start();
    const bool running = terminal.WaitFor(" Schritte/s", std::chrono::seconds(60));
    ::kill(pid, SIGINT);
    // The child is interrupted and waited for before anything is asserted. An ASSERT returns from
    // the test, and one placed earlier would leave a process running with a practically endless
    // step limit.
    const int raw = TChild::Wait(pid);
    ASSERT_TRUE(running) << terminal.Text();
    // The process has to end by exiting with 130 itself. Had the signal killed it, or had Wait
    // given up with -1, WIFEXITED would be false.
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 130);
    EXPECT_EQ(ReadBytes(out).rfind("Ergebnis: Schrittgrenze erreicht\n", 0), 0u) << ReadBytes(out);
}

TEST_F(Runner, memoryRunningOutEndsWithAMessageAndStatusFive)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    // Each step moves one cell further right, so the 9000000000 steps allowed need far more cells
    // than the limit of 150000 KiB of address space can hold.
    const std::string program = Write("p.txt", "*r\t\t,r\tr\n");
    const std::string tape = Write("t.txt", "");
    const std::string err = (dir / "err.txt").string();
    // The limit applies to the shell and what it starts, not to the test process. exec replaces
    // the shell by the runner, so the status is the runner's own.
    const int status = ExitStatusOf("ulimit -v 150000; exec " + std::string(QUENDAL_RUN_PATH) +
                                    " --max-steps 9000000000 " + program + " " + tape + " >/dev/null 2>" + err);
    EXPECT_EQ(status, 5);
    EXPECT_NE(ReadBytes(err).find("Arbeitsspeicher reicht"), std::string::npos) << ReadBytes(err);
}

TEST_F(Runner, thousandsOfStatesLongSymbolsAndAMillionCellsWork)
{
    // A ring of 4001 states walks right over a million cells, some of them a 300-byte symbol.
    const std::string longSymbol(300, 'x');
    std::string program;
    for (int i = 0; i <= 4000; ++i) {
        std::string state = i == 0 ? "*q" : "q", next = "q";
        state += std::to_string(i);
        // The remainder closes the ring: q4000 leads back to q0.
        next += std::to_string((i + 1) % 4001);
        program += state + "\tz\ty,r\t" + next + "\n";
        // The state's second line must not repeat the start mark: substr(i == 0) cuts off one
        // character, the "*", for the first state and nothing for the others.
        program += state.substr(i == 0) + '\t' + longSymbol + "\ty,r\t" + next + '\n';
    }
    std::string tape;
    for (int i = 0; i < 1'000'000; ++i)
        tape += i % 1000 == 999 ? longSymbol + '\n' : "z\n";
    const std::string tapeOut = (dir / "out.txt").string();
    const RunResult run = RunWith({"--json", "--max-steps", "1500000", "--tape-out", tapeOut,
                                   Write("p.txt", program), Write("t.txt", tape)});
    EXPECT_EQ(run.status, 3) << run.err;
    // Each step moves on by one state and one cell. 4001 goes into 1500000 374 times with 3626
    // left over, so the run ends in q3626, half a million cells beyond the tape it was given.
    const std::string end = "\"State\":\"q" + std::to_string(1'500'000 % 4001) + "\",\"Position\":1500000,";
    EXPECT_NE(run.out.find(end), std::string::npos) << run.out.substr(0, 200);
    EXPECT_EQ(fs::file_size(tapeOut), 1'500'000u * 3); // every cell "y" and CR LF
}
