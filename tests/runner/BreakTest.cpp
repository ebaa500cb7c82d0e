/*
 * Checks breakpoints against a reference that steps the machine one instruction at a time.
 * RandomRun makes a small program, a tape and breakpoint lines from a seeded generator,
 * SteppedReport works out the JSON and exit status that stepping gives, and the first test demands
 * exactly that from the runner with every engine, in a batch and in a trace. The other two tests
 * use the sample program to check the text report and the refusal of lines that cannot be stopped
 * at.
 */
#include "ProgramLines.h"
#include "QuendalImpl.h"
#include "RunnerFixture.h"

#include <random>
#include <set>

namespace {

struct TRandomRun {
    TLineList program, tape;
    // Line numbers in program, counted from 1 with comment lines included, as --break takes them.
    std::vector<int64_t> breaks;
};

// Few states over "_", "0", "1", with comments, shadowed lines and an end
// state; breakpoints on some of its instruction lines.
TRandomRun RandomRun(std::mt19937& random)
{
    // Gives 0 to n - 1, so n must not be 0. Each call uses up a number of the generator: adding,
    // removing or moving a call changes what a seed yields from there on.
    const auto below = [&](size_t n) { return size_t(random() % n); };
    const std::vector<std::string> symbols = {"_", "0", "1"};
    const size_t states = 1 + below(3);
    // In 8 of 100 cases the next state is "Z", the end state; otherwise it is one of q0 to q2,
    // depending on how many states there are.
    const auto state = [&] { return below(100) < 8 ? std::string("Z") : "q" + std::to_string(below(states)); };
    const auto line = [&](const std::string& from, const std::string& read) {
        return from + '\t' + read + '\t' + symbols[below(3)] + (below(100) < 35 ? ",l\t" : ",r\t") + state();
    };
    TRandomRun run;
    // Mostly complete tables, so runs last; then lines that shadow earlier ones.
    run.program.push_back(line("*q0", symbols[below(3)]));
    for (size_t q = 0; q < states; ++q)
        for (const std::string& symbol : symbols) {
            // Comment lines shift the numbering, so that a line's number differs from its place
            // among the instructions and mixing up the two shows.
            if (below(100) < 15)
                run.program.push_back(";Kommentar");
            // One combination in ten is left out, which gives runs that halt for want of an
            // instruction.
            if (below(100) < 90)
                run.program.push_back(line("q" + std::to_string(q), symbol));
        }
    for (size_t i = below(4); i > 0; --i)
        run.program.push_back(line(state(), symbols[below(3)]));
    run.program.push_back("#Z");
    run.tape.resize(below(8));
    for (std::string& cell : run.tape)
        cell = symbols[below(3)];
    // The tape has 0 to 7 random cells and this one, so it is never empty and always ends in "_".
    run.tape.push_back("_");
    // Breakpoints are drawn from the lines that ReadProgramLines takes for instructions, because
    // --break refuses any other. Shadowed lines may be among them, and there may be no breakpoint
    // at all.
    for (const TProgramLine& line : ReadProgramLines(run.program).Lines)
        if (below(100) < 40)
            run.breaks.push_back(line.Number);
    return run;
}

std::string Joined(const TLineList& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

// What stepping the machine gives, as quendal-run's JSON shows it, and its exit status.
std::pair<std::string, int> SteppedReport(const TRandomRun& run, int64_t limit)
{
    TQuendal machine;
    machine.LoadProgram(run.program);
    machine.LoadTape(run.tape);
    machine.Reset();
    const std::set<int64_t> breaks(run.breaks.begin(), run.breaks.end());
    bool atBreakpoint = false;
    while (!atBreakpoint && !machine.Halted && machine.Steps < limit) {
        machine.Step();
        // LastLine still names the last executed instruction when the machine halts, so a halt
        // does not count as reaching a breakpoint. Running off the left edge does end the loop
        // here, but is reported as the left edge below.
        atBreakpoint = (!machine.Halted || machine.Position < 0) && breaks.contains(machine.LastLine);
    }
    const bool leftEdge = machine.Position < 0;
    // The left edge outranks a breakpoint on the same step. A breakpoint in turn outranks the step
    // limit: with a limit of 5 and a breakpoint executed in step 5, the reason is "breakpoint".
    const bool breakpoint = atBreakpoint && !leftEdge;
    const char* outcome = breakpoint ? "breakpoint" : leftEdge ? "left-edge" : machine.Halted ? "halted" : "step-limit";
    const char* reason = breakpoint                            ? "breakpoint"
                         : leftEdge                            ? "left-edge"
                         : !machine.Halted                     ? "step-limit"
                         : machine.EndMarked && machine.State == machine.EndState ? "end-state"
                                                               : "no-instruction";
    // Cells go into the JSON without escaping, which is enough for the symbols "_", "0" and "1"
    // that RandomRun uses.
    std::string tape;
    for (const std::string& cell : machine.Tape)
        tape += (tape.empty() ? "\"" : ",\"") + cell + '"';
    // The text is compared byte for byte, so the order of the keys matters. "q0" and "Z" can be
    // fixed because RandomRun marks these two in every program.
    const std::string json =
        std::string("{\"outcome\":\"") + outcome + "\",\"State\":\"" + machine.State +
        "\",\"Position\":" + std::to_string(machine.Position) + ",\"Steps\":" + std::to_string(machine.Steps) +
        ",\"LastRead\":\"" + machine.LastRead + "\",\"LastWritten\":\"" + machine.LastWritten +
        "\",\"LastMoveLeft\":" + (machine.LastMoveLeft ? "true" : "false") +
        ",\"Halted\":" + (machine.Halted ? "true" : "false") + ",\"StartState\":\"q0\",\"EndState\":\"Z\",\"Tape\":[" +
        tape + "],\"Reason\":\"" + reason + "\",\"Line\":" + std::to_string(machine.LastLine) + "}\n";
    // 1 for the left edge, 0 for a halt, and 3 for a breakpoint as well as for the step limit.
    return {json, leftEdge ? 1 : machine.Halted && !atBreakpoint ? 0 : 3};
}

std::vector<std::string> BreakArgs(const TRandomRun& run)
{
    // Repeats the option once per line; without breakpoints the list stays empty and the run is an
    // ordinary one.
    std::vector<std::string> args;
    for (const int64_t line : run.breaks)
        args.insert(args.end(), {"--break", std::to_string(line)});
    return args;
}

// The step lines of a --trace output.
std::string TraceLines(const std::string& out) { return out.substr(0, out.find("Ergebnis:")); }

} // namespace

TEST_F(Runner, breakStopsEveryEngineWhereSteppingFirstExecutesABreakpointLine)
{
    int stops = 0;
    for (unsigned seed = 0; seed < 120; ++seed) {
        std::mt19937 random(seed);
        const TRandomRun run = RandomRun(random);
        // 0 to 59 steps. The limit comes from the same generator after the program, so the seed
        // alone determines the whole case; 0 covers a run without any step.
        const int64_t limit = int64_t(random() % 60);
        const std::string program = Write("p.txt", Joined(run.program));
        const std::string tape = Write("t.txt", Joined(run.tape));
        const std::string context = "seed " + std::to_string(seed);
        const auto [expected, status] = SteppedReport(run, limit);
        // Counts the seeds that really stop at a breakpoint, for the check after the loop.
        stops += expected.find("\"Reason\":\"breakpoint\"") != std::string::npos;

        for (const char* engine : {"step", "macro", "auto"}) {
            std::vector<std::string> args = BreakArgs(run);
            args.insert(args.end(), {"--json", "--engine", engine, "--max-steps", std::to_string(limit), program, tape});
            const RunResult result = RunWith(args);
            EXPECT_EQ(result.out, expected) << context << ", " << engine;
            EXPECT_EQ(result.status, status) << context << ", " << engine;
        }

        // Each of two tapes stops at its own first breakpoint.
        std::vector<std::string> args = BreakArgs(run);
        args.insert(args.end(), {"--json", "--max-steps", std::to_string(limit), program, tape, tape});
        const std::string file = "{\"file\":\"" + tape + "\",";
        // The same tape is passed twice and must give the same result twice: a stop on the first
        // tape neither ends the batch nor uses up the breakpoints.
        EXPECT_EQ(RunWith(args).out, file + expected.substr(1) + file + expected.substr(1)) << context;

        // The trace is stepping's up to the breakpoint's step.
        std::vector<std::string> traced = BreakArgs(run);
        traced.insert(traced.end(), {"--trace", "--max-steps", std::to_string(limit), program, tape});
        // Skips the 8 characters of "Steps": with its quotes and colon, so the text starts with
        // the number, which the next line cuts off at the comma.
        const std::string steps = expected.substr(expected.find("\"Steps\":") + 8);
        // A run without breakpoints, limited to the steps stepping took, must trace the same
        // lines. The reports after the trace may differ in their reason, so TraceLines cuts them
        // off.
        const RunResult plain = RunWith({"--trace", "--max-steps", steps.substr(0, steps.find(',')), program, tape});
        EXPECT_EQ(TraceLines(RunWith(traced).out), TraceLines(plain.out)) << context;
    }
    // Guards against a test that proves nothing: if a change to RandomRun made breakpoints rare,
    // the comparisons would still pass.
    EXPECT_GT(stops, 30);
}

TEST_F(Runner, breakReportsTheLineInTextAndEndsWithStatusThree)
{
    // Line 8 of the sample erases a "1": the first step stops there.
    const RunResult run = RunWith({"--break=8", SampleProgram, SampleTape});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "");
    // The comparison ends before the tape, so it covers the result and the reason, both of which
    // name the line.
    EXPECT_EQ(run.out.substr(0, run.out.find("Band:")), "Ergebnis: Haltepunkt in Zeile 8 erreicht\n"
                                                         "Zustand: 1\n"
                                                         "Position: 1\n"
                                                         "Schritte: 1\n"
                                                         "gelesen: 1\n"
                                                         "geschrieben: 0\n"
                                                         "Bewegung: rechts\n"
                                                         "Grund: Haltepunkt in Zeile 8 erreicht\n");
    EXPECT_NE(RunWith({"--help"}).out.find("--break N"), std::string::npos);
}

TEST_F(Runner, breakOnALineWithoutInstructionIsAUsageError)
{
    // The sample: comments on lines 1 and 3-6, empty lines 2 and 7, instructions on 8 and 9.
    const struct {
        const char* value;
        const char* message;
    } cases[] = {
        {"1", "quendal-run: Zeile 1 enth\xC3\xA4lt keinen Befehl: --break braucht die Zeile eines Befehls.\n"},
        {"7", "quendal-run: Zeile 7 enth\xC3\xA4lt keinen Befehl: --break braucht die Zeile eines Befehls.\n"},
        {"99", "quendal-run: Zeile 99 enth\xC3\xA4lt keinen Befehl: --break braucht die Zeile eines Befehls.\n"},
        {"0", "quendal-run: Zeile 0 enth\xC3\xA4lt keinen Befehl: --break braucht die Zeile eines Befehls.\n"},
        {"abc", "quendal-run: Ung\xC3\xBCltige Zeile \"abc\" f\xC3\xBCr --break: erwartet wird die Nummer einer "
                "Programmzeile.\nMehr dazu mit: quendal-run --help\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunWith({"--break", "8", "--break", c.value, SampleProgram, SampleTape});
        EXPECT_EQ(run.status, 2) << c.value;
        // Nothing has been printed, so the lines are checked before any result is reported.
        EXPECT_EQ(run.out, "") << c.value;
        EXPECT_EQ(run.err, c.message) << c.value;
    }
}
