/*
 * Runs quendal-run and demands, byte for byte, the output that stepping a TQuendal over the same
 * two files predicts. StepLiterally loads program and tape, steps until the machine halts or the
 * limit is reached, and builds the expected text, trace, JSON, tape file and exit status. One test
 * feeds it 150 seeded random programs, the other five long runs around the ends of trace slices.
 * Both sides read what Write has put on disk, so the files must be written before either side
 * runs.
 */
#include "HaltReason.h"
#include "JsonText.h"
#include "QuendalImpl.h"
#include "RunnerFixture.h"
#include "TextFile.h"

#include <random>

namespace {

// What quendal-run must print, worked out by stepping the literal machine.
struct LiteralRun {
    std::string trace, text, json, tapeFile;
    // 0 for a halt on the tape, 1 for leaving it on the left, 3 for a run cut off by the limit.
    int status = 0;
};

const char* Move(bool left) { return left ? "links" : "rechts"; }

LiteralRun StepLiterally(const std::string& programFile, const std::string& tapeFile, int64_t limit)
{
    TQuendal m;
    int messages = 0;
    // Set before loading, so that a message raised while loading also counts towards the one
    // allowed below.
    m.ShowMessage = [&](const std::string&) { ++messages; };
    m.LoadProgram(ReadTextFileLines(programFile));
    m.LoadTape(ReadTextFileLines(tapeFile));
    m.Reset();
    LiteralRun run;
    std::ostringstream trace;
    trace << "Schritte\tZustand\tPosition\tgelesen\tgeschrieben\tBewegung\n";
    // With a limit of 0 no step is made, and the trace is just its heading followed by the result.
    while (!m.Halted && m.Steps < limit) {
        m.Step();
        trace << m.Steps << '\t' << m.State << '\t' << m.Position << '\t' << m.LastRead << '\t' << m.LastWritten
              << '\t' << Move(m.LastMoveLeft) << '\n';
    }
    EXPECT_LE(messages, 1);
    // Halted is asked first: a run cut off by the limit is reported as such whatever its position.
    // Of the halted runs, a position below 0 means the left edge.
    const char* outcome = !m.Halted ? "Schrittgrenze erreicht" : m.Position < 0 ? "Band nach links verlassen"
                                                                                 : "Programm beendet";
    const char* key = !m.Halted ? "step-limit" : m.Position < 0 ? "left-edge" : "halted";
    run.status = !m.Halted ? 3 : m.Position < 0 ? 1 : 0;
    // Also called for a run that has not halted, but its answer is then ignored in favour of the
    // limit. It tells apart two halts that the outcome lumps together: in a marked end state, or
    // for want of an instruction.
    const THaltReason reason = HaltReasonOf(m.Halted, m.Position, m.State, m.EndState, m.EndMarked);
    const char* reasonKey = !m.Halted                                 ? "step-limit"
                            : reason == THaltReason::LeftEdge        ? "left-edge"
                            : reason == THaltReason::EndState        ? "end-state"
                                                                      : "no-instruction";
    const std::string reasonText = !m.Halted ? "Schrittgrenze erreicht" : HaltReasonText(reason, m.State, m.LastRead);

    std::ostringstream text, json;
    text << "Ergebnis: " << outcome << "\nZustand: " << m.State << "\nPosition: " << m.Position
         << "\nSchritte: " << m.Steps << "\ngelesen: " << m.LastRead << "\ngeschrieben: " << m.LastWritten
         << "\nBewegung: " << Move(m.LastMoveLeft) << "\nGrund: " << reasonText << "\nBand:\n";
    json << "{\"outcome\":\"" << key << "\",\"State\":";
    WriteJsonString(json, m.State);
    json << ",\"Position\":" << m.Position << ",\"Steps\":" << m.Steps << ",\"LastRead\":";
    WriteJsonString(json, m.LastRead);
    json << ",\"LastWritten\":";
    WriteJsonString(json, m.LastWritten);
    json << ",\"LastMoveLeft\":" << (m.LastMoveLeft ? "true" : "false")
         << ",\"Halted\":" << (m.Halted ? "true" : "false") << ",\"StartState\":";
    WriteJsonString(json, m.StartState);
    json << ",\"EndState\":";
    WriteJsonString(json, m.EndState);
    json << ",\"Tape\":[";
    for (size_t i = 0; i < m.Tape.size(); ++i) {
        text << m.Tape[i] << '\n';
        json << (i ? "," : "");
        WriteJsonString(json, m.Tape[i]);
        // The tape file ends every cell with CR LF, the last one too, while the printed tape uses
        // LF alone.
        run.tapeFile += m.Tape[i] + "\r\n";
    }
    json << "],\"Reason\":\"" << reasonKey << "\",\"Line\":" << m.LastLine << "}\n";
    run.text = text.str();
    // The result follows the last step's line directly, with nothing in between.
    run.trace = trace.str() + run.text;
    run.json = json.str();
    return run;
}

} // namespace

TEST_F(Runner, everyOutputEqualsSteppingTheLiteralMachine)
{
    // Doubled entries are drawn twice as often. The marks * and # can turn up in the first column
    // as well as in the last, and the cell "?" occurs in no instruction's symbols.
    const std::vector<std::string> states = {"a", "b", "a", "b", "*a", "#c", "#b"};
    const std::vector<std::string> symbols = {"", "0", "1", "x y"};
    const std::vector<std::string> cells = {"", "0", "1", "1", "0", "x y", "?"};
    int leftEdges = 0, halts = 0, limits = 0;

    for (unsigned seed = 0; seed < 150; ++seed) {
        // Program, tape and limit all come from this generator, so the seed named in a failure is
        // enough to repeat the case.
        std::mt19937 random(seed);
        const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
        std::string program;
        for (int i = 0, count = int(random() % 12); i < count; ++i)
            program += pick(states) + '\t' + pick(symbols) + '\t' + pick(symbols) + ',' +
                       (random() % 3 ? "r" : "links") + '\t' + pick(states) + '\n';
        std::string tape;
        for (int i = 0, count = int(random() % 6); i < count; ++i)
            tape += pick(cells) + "\n";
        const std::string programFile = Write("p.txt", program);
        const std::string tapeFile = Write("t.txt", tape);
        // 0 to 11 steps, short enough that many runs are cut off.
        const std::string limit = std::to_string(random() % 12);
        const std::string context = "seed " + std::to_string(seed);

        const LiteralRun expected = StepLiterally(programFile, tapeFile, std::stoll(limit));
        const std::string tapeOut = (dir / "out.txt").string();
        const RunResult text = RunWith({"--max-steps", limit, "--tape-out", tapeOut, programFile, tapeFile});
        EXPECT_EQ(text.out, expected.text) << context;
        EXPECT_EQ(text.status, expected.status) << context;
        EXPECT_EQ(ReadBytes(tapeOut), expected.tapeFile) << context;
        const RunResult trace = RunWith({"--trace", "--max-steps", limit, programFile, tapeFile});
        EXPECT_EQ(trace.out, expected.trace) << context;
        for (const char* engine : {"step", "macro", "auto"}) {
            const RunResult json = RunWith({"--json", "--engine", engine, "--max-steps", limit, programFile, tapeFile});
            EXPECT_EQ(json.out, expected.json) << context << ", " << engine;
        }

        leftEdges += expected.status == 1;
        halts += expected.status == 0;
        limits += expected.status == 3;
    }
    // Guards the generator: if a change to the lists above made one kind of ending rare, the
    // comparisons would still pass while hardly testing it.
    EXPECT_GT(leftEdges, 10);
    EXPECT_GT(halts, 10);
    EXPECT_GT(limits, 10);
}

TEST_F(Runner, longTracesEqualSteppingTheLiteralMachine)
{
    // The trace is written in slices of 65,536 steps: cases end on, just before
    // and just after a slice's end, and run over several slices.
    struct Case {
        const char* name;
        std::string program, tape;
        int64_t limit;
    };
    // Counts in binary, lowest digit first, right of a $ that never moves.
    const std::string counter = "*b\t$\t$,r\ti\nb\t0\t0,l\tb\nb\t1\t1,l\tb\n"
                                "i\t1\t0,r\ti\ni\t0\t1,l\tb\ni\t_\t1,l\tb\n";
    // On 40,000 ones this makes 40,000 moves right, one to turn at the _, and 40,000 back to
    // position -1: 80,001 moves, past the first slice.
    const std::string walkBack = "*a\t1\t1,r\ta\na\t_\t_,l\tb\nb\t1\tx,l\tb\n";
    const std::string walkToEnd = "*a\t1\t1,r\ta\na\t_\t_,r\te\n#e\t_\tx,l\tz\n";
    const std::string walkToNothing = "*a\t1\t1,r\ta\n";
    const auto ones = [](int count) {
        std::string tape;
        for (int i = 0; i < count; ++i)
            tape += "1\n";
        return tape + "_\n";
    };
    // The counter never halts, so its limits decide: 131,072 is exactly two slices, 200,000 is
    // three and a part. In walkToEnd 65,534 ones and the _ take 65,535 moves, which makes the
    // halting step number 65,536, the last of a slice. In walkToNothing 65,536 ones fill the slice
    // and the halt is the first step of the next.
    const Case cases[] = {
        {"counterOverSeveralSlices", counter, "$\n_\n", 200'000},
        {"limitAtASliceEnd", counter, "$\n_\n", 131'072},
        {"leftEdgeAfterSlices", walkBack, ones(40'000), 1'000'000},
        {"endStateHaltOnTheSliceEnd", walkToEnd, ones(65'534), 1'000'000},
        {"noInstructionHaltAfterTheSliceEnd", walkToNothing, ones(65'536), 1'000'000},
    };
    for (const Case& c : cases) {
        const std::string programFile = Write("p.txt", c.program);
        const std::string tapeFile = Write("t.txt", c.tape);
        const LiteralRun expected = StepLiterally(programFile, tapeFile, c.limit);
        const RunResult trace = RunWith({"--trace", "--max-steps", std::to_string(c.limit), programFile, tapeFile});
        EXPECT_EQ(trace.status, expected.status) << c.name;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both traces, tens of thousands
        // of lines each, on a failure.
        EXPECT_TRUE(trace.out == expected.trace) << c.name << ": the traces differ";
    }
}
