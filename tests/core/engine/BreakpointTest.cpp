#include "AutoEngine.h"
#include "BenchMachines.h"
#include "Engine.h"
#include "MacroEngine.h"

#include "MachineFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

namespace {

using TBreaks = std::set<int64_t>;

void Load(TQuendal& machine, const TLineList& program, const TLineList& tape)
{
    machine.LoadProgram(program);
    machine.LoadTape(tape);
    machine.Reset();
}

// Steps until a step executes an instruction of a breakpoint line, the machine
// halts or Steps reaches limit; true for the breakpoint.
bool StepToBreakpoint(TQuendal& machine, const TBreaks& breaks, int64_t limit)
{
    while (!machine.Halted && machine.Steps < limit) {
        machine.Step();
        const bool executed = !machine.Halted || machine.Position < 0;
        if (executed && breaks.contains(machine.LastLine))
            return true;
    }
    return false;
}

using TEngineMaker = std::function<std::unique_ptr<TEngine>(TFastMachine&)>;

struct TNamedEngine {
    const char* name;
    TEngineMaker make;
};

const std::vector<TNamedEngine>& Engines()
{
    static const std::vector<TNamedEngine> engines = {
        {"step", [](TFastMachine& m) { return MakeEngine(m, TEngineKind::Step); }},
        {"macro", [](TFastMachine& m) { return MakeEngine(m, TEngineKind::Macro); }},
        {"auto", [](TFastMachine& m) { return MakeEngine(m, TEngineKind::Auto); }},
        {"macro k3", [](TFastMachine& m) { return std::make_unique<TMacroEngine>(m, 3); }},
        {"auto, blocks at once", [](TFastMachine& m) { return std::make_unique<TAutoEngine>(m, 0, 1e9); }},
    };
    return engines;
}

// As the window runs it: an engine in slices until it halts, then past the breakpoint.
bool RunToBreakpoint(TFastMachine& fast, const TEngineMaker& make, int64_t limit, int64_t slice)
{
    const auto engine = make(fast);
    while (!engine->Halted() && engine->Steps() < limit)
        engine->Run(engine->Steps() + std::min(limit - engine->Steps(), slice));
    engine->Sync();
    const bool atBreakpoint = fast.AtBreakpoint();
    if (atBreakpoint)
        fast.PassBreakpoint();
    return atBreakpoint;
}

struct TRandomProgram {
    TLineList program, tape;
};

// Instruction lines for random (state, symbol) pairs, so some pairs have none
// and some lines are shadowed by later ones, between comments and empty lines;
// the end state has instructions of its own, which never run.
TRandomProgram RandomProgram(std::mt19937& random)
{
    const std::vector<std::string> symbols = {"_", "0", "1"};
    const auto below = [&](size_t n) { return size_t(random() % n); };
    const size_t states = 1 + below(3);
    const auto state = [&] { return below(100) < 8 ? std::string("Z") : "q" + std::to_string(below(states)); };
    TRandomProgram m;
    const size_t lines = states * symbols.size() + below(5);
    for (size_t i = 0; i < lines; ++i) {
        if (below(100) < 15)
            m.program.push_back(below(2) ? ";Kommentar" : "");
        std::string line = i == 0 ? "*q0" : state();
        line += '\t' + symbols[below(3)] + '\t' + symbols[below(3)] + (below(100) < 45 ? ",l\t" : ",r\t") + state();
        m.program.push_back(line);
    }
    m.program.push_back("#Z");
    m.tape.resize(below(8));
    for (std::string& cell : m.tape)
        cell = symbols[below(3)];
    m.tape.push_back("_");
    return m;
}

} // namespace

TEST(Breakpoint, everyEngineStopsWhereSteppingFirstExecutesABreakpointLine)
{
    int stops = 0, leftEdgeStops = 0, halts = 0, limits = 0;
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        const TRandomProgram m = RandomProgram(random);
        TBreaks breaks; // any line: comments, shadowed and end-state lines, past the end
        for (int64_t line = 1; line <= int64_t(m.program.size()) + 2; ++line)
            if (random() % 100 < 20)
                breaks.insert(line);
        const int64_t limit = int64_t(random() % 200);
        const int64_t slice = 1 + int64_t(random() % 40);

        TQuendal start;
        Load(start, m.program, m.tape);
        for (const TNamedEngine& engine : Engines()) {
            TQuendal literal, result;
            Load(literal, m.program, m.tape);
            TFastMachine fast(start, breaks);
            int literalMessages = 0, fastMessages = 0;
            literal.ShowMessage = [&](const std::string&) { ++literalMessages; };
            fast.ShowMessage = [&](const std::string&) { ++fastMessages; };
            // Continuing after a stop must reach the next breakpoint step, never the same one again.
            for (int round = 0; round < 4 && !literal.Halted && literal.Steps < limit; ++round) {
                const bool expectedStop = StepToBreakpoint(literal, breaks, limit);
                const bool stopped = RunToBreakpoint(fast, engine.make, limit, slice);
                fast.StoreInto(result);
                const std::string context =
                    "seed " + std::to_string(seed) + ", " + engine.name + ", round " + std::to_string(round);
                EXPECT_EQ(stopped, expectedStop) << context;
                ExpectSameFields(literal, result, context);
                EXPECT_EQ(fastMessages, literalMessages) << context;
                stops += expectedStop;
                leftEdgeStops += expectedStop && literal.Position < 0;
            }
            halts += literal.Halted && literal.Position >= 0;
            limits += !literal.Halted;
        }
    }
    EXPECT_GT(stops, 500);
    EXPECT_GT(leftEdgeStops, 20);
    EXPECT_GT(halts, 200);
    EXPECT_GT(limits, 100);
}

TEST(Breakpoint, realHaltsAreNoBreakpointStops)
{
    // Every line a breakpoint: the end state's own line, a missing instruction and the left edge still halt.
    const TLineList program = {"*a\t0\t1,r\tb", "b\t0\t0,r\tZ", "Z\t1\t1,r\ta", "c\t0\t0,l\tc", "#Z"};
    const TBreaks all = {1, 2, 3, 4, 5};
    const struct {
        const char* name;
        const char* start;
        TLineList tape;
    } cases[] = {{"end state", "a", {"0", "0", "1"}}, {"no instruction", "a", {"0", "1"}}, {"left edge", "c", {"0"}}};
    for (const auto& c : cases) {
        TQuendal machine;
        Load(machine, program, c.tape);
        machine.State = c.start;
        TFastMachine fast(machine, all);
        while (!fast.Halted()) {
            fast.Run(100);
            const bool stop = fast.AtBreakpoint();
            fast.PassBreakpoint();
            if (!stop)
                break;
        }
        EXPECT_TRUE(fast.Halted()) << c.name;
        EXPECT_FALSE(fast.AtBreakpoint()) << c.name;
        const int64_t steps = fast.Steps();
        fast.PassBreakpoint(); // does nothing on a real halt
        EXPECT_EQ(fast.Steps(), steps) << c.name;
        EXPECT_TRUE(fast.Halted()) << c.name;
    }
}

TEST(Breakpoint, aLineReachedLateInALongRunStopsEveryEngineExactly)
{
    // A 21-digit counter runs about 10^8 steps before its overflow line (7) first runs.
    const TLineList program = CounterProgram();
    ASSERT_EQ(program[6], "c\t<\t<,r\th");
    TQuendal machine;
    Load(machine, program, CounterTape(21));
    const TBreaks breaks = {7};
    const int64_t limit = INT64_MAX;

    TQuendal expected, expectedAfter;
    TFastMachine reference(machine, breaks);
    ASSERT_TRUE(RunToBreakpoint(reference, Engines()[0].make, limit, limit));
    reference.StoreInto(expected);
    EXPECT_GT(expected.Steps, 80'000'000);
    EXPECT_EQ(expected.LastLine, 7);
    EXPECT_FALSE(RunToBreakpoint(reference, Engines()[0].make, limit, limit));
    reference.StoreInto(expectedAfter);
    EXPECT_EQ(expectedAfter.Steps, expected.Steps + 1); // the end state halts the next step
    EXPECT_TRUE(expectedAfter.Halted);

    for (size_t i : {1, 2}) { // the kinds MakeEngine gives; the variants only repeat them here
        const TNamedEngine& engine = Engines()[i];
        TFastMachine fast(machine, breaks);
        TQuendal result;
        EXPECT_TRUE(RunToBreakpoint(fast, engine.make, limit, 30'000'000)) << engine.name;
        fast.StoreInto(result);
        ExpectSameFields(expected, result, engine.name);
        EXPECT_FALSE(RunToBreakpoint(fast, engine.make, limit, limit)) << engine.name;
        fast.StoreInto(result);
        ExpectSameFields(expectedAfter, result, std::string(engine.name) + ", continued");
    }
}
