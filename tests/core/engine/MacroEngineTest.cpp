#include "AutoEngine.h"
#include "BenchMachines.h"
#include "Engine.h"
#include "MacroEngine.h"
#include "SampleMachine.h"

#include "MachineFields.h"
#include "RuleMachines.h"

#include <gtest/gtest.h>

#include <random>

namespace {

void Load(TQuendal& machine, const TLineList& program, const TLineList& tape)
{
    machine.LoadProgram(program);
    machine.LoadTape(tape);
    machine.Reset();
}

struct TEngineRun {
    TQuendal result;
    int messages = 0;
    int64_t work = 0;
};

// Runs a fast copy of machine with the macro engine (blockLength 0 chooses),
// stopping at each of limits in turn, and hands back what it ends with.
void RunMacro(const TQuendal& machine, int blockLength, const std::vector<int64_t>& limits, TEngineRun& run)
{
    TFastMachine fast(machine);
    fast.ShowMessage = [&](const std::string&) { ++run.messages; };
    TMacroEngine engine(fast, blockLength);
    for (const int64_t limit : limits) {
        engine.Run(limit);
        if (!engine.Halted()) {
            EXPECT_EQ(engine.Steps(), limit);
        }
    }
    engine.Sync();
    fast.StoreInto(run.result);
    run.work = engine.Work();
}

// The same with the step engine: the reference for runs too long to step TQuendal.
void RunStepwise(const TQuendal& machine, int64_t limit, TQuendal& result)
{
    TFastMachine fast(machine);
    RunEngine(fast, TEngineKind::Step, limit);
    fast.StoreInto(result);
}

struct TRandomMachine {
    TLineList program, tape;
};

// Few states, mostly complete tables: runs go on long enough to meet blocks and chains.
TRandomMachine RandomMachine(std::mt19937& random, const std::vector<std::string>& symbols)
{
    const auto below = [&](size_t n) { return size_t(random() % n); };
    const size_t states = 1 + below(4);
    TRandomMachine m;
    for (size_t state = 0; state < states; ++state)
        for (const std::string& symbol : symbols) {
            if (below(100) < 4)
                continue; // nothing matches: a halt
            const std::string next = below(100) < 3 ? "Z" : Named("q", below(states));
            m.program.push_back(std::string(state == 0 && m.program.empty() ? "*" : "") + Named("q", state) + '\t' +
                                symbol + '\t' + symbols[below(symbols.size())] + (below(2) ? ",l\t" : ",r\t") + next);
        }
    m.program.push_back("#Z");
    m.tape.resize(below(40));
    for (std::string& cell : m.tape)
        cell = below(3) ? symbols[0] : symbols[below(symbols.size())];
    return m;
}

} // namespace

TEST(MacroEngine, matchesTheLiteralMachineOnRandomMachines)
{
    const std::vector<std::vector<std::string>> alphabets = {
        {"0", "1"},
        {"_", "a", "b"},
        {"", "ein langes Zeichen", "\xC3\xA4", "x"},
    };
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(Named("s", size_t(i)));
    int halted = 0, leftEdge = 0, limited = 0, grown = 0;

    for (unsigned seed = 0; seed < 400; ++seed) {
        std::mt19937 random(seed);
        const auto& symbols = seed % 10 == 9 ? many : alphabets[seed % alphabets.size()];
        const TRandomMachine m = RandomMachine(random, symbols);
        TQuendal literal;
        Load(literal, m.program, m.tape);
        if (seed % 4 == 3)
            literal.Position = int64_t(random() % 50); // a head placed anywhere, past the end too
        const int64_t limit = int64_t(random() % 4000);
        std::vector<int64_t> limits;
        for (int64_t at = int64_t(random() % 300); at < limit; at += 1 + int64_t(random() % 700))
            limits.push_back(at);
        limits.push_back(limit);
        const int blockLength = int(seed % 9); // 0 chooses

        TEngineRun run;
        RunMacro(literal, blockLength, limits, run);
        const auto startCells = literal.Tape.size();
        int messages = 0;
        literal.ShowMessage = [&](const std::string&) { ++messages; };
        while (!literal.Halted && literal.Steps < limit)
            literal.Step();
        const std::string context = "seed " + std::to_string(seed) + ", k " + std::to_string(blockLength);
        ExpectSameFields(literal, run.result, context);
        EXPECT_EQ(run.messages, messages) << context;

        halted += literal.Halted && literal.Position >= 0;
        leftEdge += literal.Position < 0;
        limited += !literal.Halted;
        grown += literal.Tape.size() > startCells + 8;
    }
    EXPECT_GT(halted, 40);
    EXPECT_GT(leftEdge, 40);
    EXPECT_GT(limited, 40);
    EXPECT_GT(grown, 40);
}

TEST(MacroEngine, classicMachinesEndExactlyAsStepping)
{
    const TLineList busyBeaver4 = {
        "*P\t0\t0,r\tP", "P\tS\t0,r\tA", "A\t0\t1,r\tB", "A\t1\t1,l\tB", "B\t0\t1,l\tA",
        "B\t1\t0,l\tC",  "C\t0\t1,r\tH", "C\t1\t1,l\tD", "D\t0\t1,r\tD", "D\t1\t0,r\tA",
        "#H",
    };
    TLineList padded(20, "0");
    padded.push_back("S");
    padded.push_back("0");
    // Sweeps right over its ones, adds one, sweeps back to the marker: a tape that grows while it sweeps.
    const TLineList sweeper = {"*r\t<\t<,r\tr", "r\t1\t1,r\tr", "r\t_\t1,l\tb", "b\t1\t1,l\tb", "b\t<\t<,r\tr"};
    const struct {
        const char* name;
        TLineList program, tape;
        int64_t limit;
    } machines[] = {
        {"sample", SampleProgramLines(), SampleTapeLines(), 1000},
        {"busy beaver 4", busyBeaver4, padded, 1000},
        {"busy beaver 5", BusyBeaverProgram(), BusyBeaverTape(), 100'000'000},
        {"counter", CounterProgram(), CounterTape(12), 1'000'000},
        {"sweeper", sweeper, {"<", "_"}, 2'000'003},
        {"runaway", {"*a\t_\t_,r\ta"}, {"_"}, 5'000'001},
    };
    for (const auto& m : machines) {
        TQuendal machine;
        Load(machine, m.program, m.tape);
        TQuendal expected;
        RunStepwise(machine, m.limit, expected);
        for (const int blockLength : {0, 1, 3, 7}) {
            const std::string context = std::string(m.name) + ", k " + std::to_string(blockLength);
            TEngineRun run;
            RunMacro(machine, blockLength, {m.limit / 3, m.limit}, run);
            ExpectSameFields(expected, run.result, context);
        }
    }
}

TEST(MacroEngine, everyStepLimitAroundBlocksAndChainsIsExact)
{
    // A 6-digit counter overflows after 64 increments; every limit up to there and beyond.
    TQuendal machine;
    Load(machine, CounterProgram(), CounterTape(6));
    TQuendal end;
    RunStepwise(machine, 1'000'000, end);
    ASSERT_TRUE(end.Halted);
    for (int64_t limit = 0; limit <= end.Steps + 2; ++limit) {
        TQuendal expected;
        RunStepwise(machine, limit, expected);
        for (const int blockLength : {2, 3, 5}) {
            const std::string context = "limit " + std::to_string(limit) + ", k " + std::to_string(blockLength);
            TEngineRun run;
            RunMacro(machine, blockLength, {limit / 2, limit}, run);
            ExpectSameFields(expected, run.result, context);
        }
    }
}

TEST(MacroEngine, crossesRunsOfEqualBlocksInSingleMoves)
{
    // 100 million steps of the counter in a 1,000-cell register, and the busy beaver.
    TQuendal counter, beaver;
    Load(counter, CounterProgram(), CounterTape(1000));
    Load(beaver, BusyBeaverProgram(), BusyBeaverTape());
    for (const auto& [machine, limit] : {std::pair{&counter, int64_t(100'000'000)}, {&beaver, int64_t(100'000'000)}}) {
        TEngineRun run;
        RunMacro(*machine, 0, {limit}, run);
        EXPECT_TRUE(run.result.Halted || run.result.Steps == limit);
        EXPECT_LT(run.work * 50, run.result.Steps);
    }
}

TEST(MacroEngine, tapeBeyondAddressableCellsIsRefusedAsByStepping)
{
    TQuendal machine;
    machine.Position = TFastMachine::MaxCells - 1;
    TFastMachine fast(machine);
    TMacroEngine engine(fast);
    EXPECT_THROW(engine.Run(1), TTapeTooLong);
    EXPECT_FALSE(engine.Halted());
}

TEST(MacroEngine, takesCellsOfALongTapeOnlyAsTheHeadReachesThem)
{
    for (const TLongTapeMachine& m : LongTapeMachines()) {
        TQuendal machine;
        Load(machine, m.Program, m.Tape);
        machine.Position = m.Position;
        for (const int64_t limit : {int64_t(70'001), int64_t(400'003), int64_t(2'000'000)}) {
            TQuendal expected;
            RunStepwise(machine, limit, expected);
            for (const int k : {1, 3}) {
                const std::string context = std::string(m.Name) + ", limit " + std::to_string(limit) + ", k " + std::to_string(k);
                TEngineRun run;
                RunMacro(machine, k, {limit / 3, limit}, run);
                ExpectSameFields(expected, run.result, context);
                TFastMachine fast(machine);
                TMacroEngine rules(fast, k, true);
                rules.Run(limit);
                rules.Sync();
                TQuendal result;
                fast.StoreInto(result);
                ExpectSameFields(expected, result, context + ", rules");
            }
        }
    }
}

TEST(AutoEngine, switchingBetweenStepsAndBlocksEndsExactlyAsStepping)
{
    // Blocks tried at once, then kept whatever they cost (loss share 1e9) or given
    // up as soon as they lose (0) and tried again later: every end must be stepping's.
    const struct {
        const char* name;
        TLineList program, tape;
    } machines[] = {
        {"counter", CounterProgram(), CounterTape(14)},
        {"ring", RingProgram(8), {"0", "0"}},
        {"busy beaver 5", BusyBeaverProgram(), BusyBeaverTape()},
    };
    int giveUps = 0;
    for (const auto& m : machines) {
        TQuendal machine;
        Load(machine, m.program, m.tape);
        for (const int64_t limit : {int64_t(70'001), int64_t(1'234'567), int64_t(3'000'000)}) {
            TQuendal expected;
            RunStepwise(machine, limit, expected);
            for (const double lossShare : {1e9, 0.0}) {
                TFastMachine fast(machine);
                TAutoEngine engine(fast, 0, lossShare);
                bool usedBlocks = false;
                for (int64_t at = 1000; !engine.Halted() && engine.Steps() < limit; at += 99'991) {
                    engine.Run(std::min(at, limit));
                    usedBlocks |= engine.UsingBlocks();
                }
                engine.Sync();
                TQuendal result;
                fast.StoreInto(result);
                const std::string context = std::string(m.name) + ", limit " + std::to_string(limit) +
                                            ", loss share " + std::to_string(lossShare);
                ExpectSameFields(expected, result, context);
                if (lossShare > 1) {
                    EXPECT_TRUE(usedBlocks) << context;
                    EXPECT_EQ(engine.GiveUps(), 0) << context;
                }
                giveUps += engine.GiveUps();
            }
        }
    }
    EXPECT_GT(giveUps, 0);
}

// A run stopped hundreds of times, as a picture stops it, times only some of its short pieces
// of blocks: the rest count at the rate blocks last went, which must keep them as paying as
// they are, and the run must end where one run without stops ends.
TEST(AutoEngine, manyStopsKeepBlocksThatPay)
{
    TQuendal machine;
    Load(machine, BusyBeaverProgram(), BusyBeaverTape());
    TFastMachine whole(machine);
    TAutoEngine once(whole);
    once.Run(INT64_MAX);
    once.Sync();
    ASSERT_TRUE(once.Halted());
    TFastMachine stopped(machine);
    TAutoEngine engine(stopped);
    for (int stop = 1; stop <= 600 && !engine.Halted(); ++stop) {
        engine.Run(once.Steps() * stop / 600);
        engine.SyncFields();
    }
    EXPECT_TRUE(engine.UsingBlocks());
    EXPECT_EQ(engine.GiveUps(), 0);
    engine.Sync();
    TQuendal expected, result;
    whole.StoreInto(expected);
    stopped.StoreInto(result);
    ExpectSameFields(expected, result, "stopped 600 times");
}

// A ring that never leaves its block comes back as it was after each period: whole periods are skipped, at every
// block length and with rules, and every limit, inside a period or past many, ends exactly as stepping.
TEST(MacroEngine, aRingIsSkippedByWholePeriodsAndEndsAsStepping)
{
    TQuendal ring;
    Load(ring, RingProgram(1000), {"0", "1", "0"});
    constexpr int64_t Far = 500'000'000;
    // The ring's period is 500 steps, so far on it stands as after 1,000.
    TQuendal far;
    RunStepwise(ring, 1000, far);
    far.Steps = Far;
    for (const bool rules : {false, true})
        for (int k = 1; k <= 12; ++k) {
            const std::string context = std::string(rules ? "rules" : "blocks") + ", k " + std::to_string(k);
            TFastMachine fast(ring);
            TMacroEngine engine(fast, k, rules);
            for (const int64_t limit : {int64_t(777), int64_t(100'003), Far}) {
                engine.Run(limit);
                engine.Sync();
                TQuendal result, stepped;
                fast.StoreInto(result);
                if (limit < Far) {
                    RunStepwise(ring, limit, stepped);
                    ExpectSameFields(stepped, result, context + ", limit " + std::to_string(limit));
                    continue;
                }
                ExpectSameFields(far, result, context + ", far");
            }
            EXPECT_LT(engine.Work(), 1'000'000) << context << ": stepped, not skipped";
        }
}
