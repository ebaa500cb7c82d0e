#include "BenchMachines.h"
#include "Engine.h"
#include "AutoEngine.h"
#include "MacroEngine.h"
#include "RuleEngine.h"
#include "RunSlices.h"

#include "MachineFields.h"
#include "RuleMachines.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// TQuendal is neither copied nor moved, so machines live on the heap here.
using TMachine = std::unique_ptr<TQuendal>;

TMachine RunWith(const TQuendal& machine, TEngineKind kind, int64_t limit)
{
    TFastMachine fast(machine);
    RunEngine(fast, kind, limit);
    auto result = std::make_unique<TQuendal>();
    fast.StoreInto(*result);
    return result;
}

struct TRuleRun {
    TMachine Result = std::make_unique<TQuendal>();
    int64_t Proven = 0;
    std::string Endless;
};

// The rule engine itself for one block length, stopping at each of limits in turn.
TRuleRun RunRules(const TQuendal& machine, int blockLength, const std::vector<int64_t>& limits, bool stopWhenEndless = false)
{
    TRuleRun run;
    TFastMachine fast(machine);
    TRuleEngine engine(fast, blockLength);
    engine.StopWhenEndless(stopWhenEndless);
    for (const int64_t limit : limits)
        engine.Run(limit);
    engine.Sync();
    fast.StoreInto(*run.Result);
    run.Proven = engine.RulesProven();
    run.Endless = engine.EndlessFinding();
    return run;
}

// The default engine stopping at each of limits in turn; blocks tried at once and
// kept whatever they cost, or after its own first stretch of stepping.
TMachine RunAuto(const TQuendal& machine, const std::vector<int64_t>& limits, bool blocksAtOnce)
{
    TFastMachine fast(machine);
    auto engine = blocksAtOnce ? std::make_unique<TAutoEngine>(fast, 0, 1e9) : std::make_unique<TAutoEngine>(fast);
    for (const int64_t limit : limits)
        engine->Run(limit);
    engine->Sync();
    auto result = std::make_unique<TQuendal>();
    fast.StoreInto(*result);
    return result;
}

} // namespace

TEST(RuleEngine, endsAsSteppingOnRandomMachinesAtAnyLimit)
{
    int64_t proven = 0;
    int halted = 0, leftEdge = 0, limited = 0, machinesWithRules = 0;
    for (unsigned seed = 0; seed < 600; ++seed) {
        std::mt19937 random(seed);
        const auto [program, tape] = RandomCase(random, seed);
        const TMachine machine = Loaded(program, tape);
        if (seed % 3 == 0)
            machine->Position = int64_t(tape.size() / 2);
        const int64_t limit = int64_t(random() % 1'000'000);
        const std::vector<int64_t> limits = {limit / 3, std::min(limit, limit / 3 + int64_t(random() % 1000)), limit};
        const int blockLength = 1 + int(seed % 4);

        const TMachine expected = RunWith(*machine, TEngineKind::Step, limit);
        const TRuleRun run = RunRules(*machine, blockLength, limits);
        const std::string context = "seed " + std::to_string(seed) + ", k " + std::to_string(blockLength);
        ExpectSameFields(*expected, *run.Result, context);
        if (seed % 3 == 1)
            ExpectSameFields(*expected, *RunAuto(*machine, limits, seed % 2 == 1), context + ", auto");
        proven += run.Proven;
        machinesWithRules += run.Proven > 0;
        halted += expected->Halted && expected->Position >= 0;
        leftEdge += expected->Position < 0;
        limited += !expected->Halted;
    }
    // The table covers halts, the left edge and runs cut by the limit, with many rules proven.
    EXPECT_GT(proven, 500);
    EXPECT_GT(machinesWithRules, 50);
    EXPECT_GT(halted, 20);
    EXPECT_GT(leftEdge, 20);
    EXPECT_GT(limited, 100);
}

TEST(RuleEngine, theChampionEndsAsTheMacroEngineAtLongLimits)
{
    const TMachine machine = Loaded(ChampionProgram(), ChampionTape(1000));
    // Every limit of the first stretch, where the first rules are proven and applied.
    for (int64_t limit = 0; limit <= 40'000; limit += 1 + limit / 50) {
        const TMachine expected = RunWith(*machine, TEngineKind::Step, limit);
        ExpectSameFields(*expected, *RunRules(*machine, 1, {limit}).Result, "limit " + std::to_string(limit));
    }
    for (const int64_t limit : {int64_t(1'000'000'007), int64_t(123'456'789'012), int64_t(10'000'000'000'000)}) {
        const TMachine expected = RunWith(*machine, TEngineKind::Macro, limit);
        ASSERT_FALSE(expected->Halted);
        for (const int blockLength : {1, 2, 3}) {
            const TRuleRun run = RunRules(*machine, blockLength, {limit / 7, limit});
            const std::string context = "limit " + std::to_string(limit) + ", k " + std::to_string(blockLength);
            ExpectSameFields(*expected, *run.Result, context);
            EXPECT_GT(run.Proven, 0) << context;
        }
        ExpectSameFields(*expected, *RunAuto(*machine, {limit / 3, limit}, false), "auto, limit " + std::to_string(limit));
    }
}

TEST(RuleEngine, theChampionHaltsAfterItsPublishedStepsWithItsPublishedOnes)
{
    const size_t padding = 1000;
    TFastMachine fast(*Loaded(ChampionProgram(), ChampionTape(padding)));
    RunEngine(fast, TEngineKind::Rules, INT64_MAX);
    ASSERT_TRUE(fast.Halted());
    EXPECT_EQ(fast.State(), "Z");
    // The walk over the padding and the marker come before the champion's own steps, and the
    // step that finds the end state counts as one.
    EXPECT_EQ(fast.Steps(), 119'112'334'170'342'541 + int64_t(padding) + 2);
    int64_t ones = 0;
    fast.ForEachSymbol([&](uint32_t symbol) { ones += symbol != 0; });
    EXPECT_EQ(ones, 374'676'383);

    // The default engine gets there too, in runs cut as quendal-run cuts them; its
    // tape stays in runs, as the fields are all this asks of it.
    TFastMachine automatic(*Loaded(ChampionProgram(), ChampionTape(padding)));
    TAutoEngine engine(automatic);
    TRunSlices slices(1 << 21);
    for (; !engine.Halted(); slices.Ran())
        engine.Run(slices.Next(engine.Steps(), INT64_MAX));
    EXPECT_TRUE(engine.Halted());
    EXPECT_EQ(engine.State(), "Z");
    EXPECT_EQ(engine.Steps(), fast.Steps());
}

TEST(RuleEngine, stepCountsNearTheLargestNumberEndAtTheLimit)
{
    // Back and forth on two cells for ever: one rule that changes nothing, applied up to the limit.
    const TMachine swing = Loaded({"*a\t_\t_,r\tb", "b\t_\t_,l\ta"}, {"_", "_"});
    for (const int64_t limit : {INT64_MAX, INT64_MAX - 1, int64_t(1) << 62}) {
        const TRuleRun run = RunRules(*swing, 1, {limit});
        EXPECT_EQ(run.Result->Steps, limit);
        EXPECT_EQ(run.Result->State, limit % 2 ? "b" : "a");
        EXPECT_EQ(run.Result->Position, limit % 2);
        EXPECT_FALSE(run.Result->Halted);
    }
}

TEST(RuleEngine, saysWhenAProvenRuleNeverEnds)
{
    const struct {
        const char* name;
        TLineList program, tape;
        int blockLength;
    } machines[] = {
        {"swing", {"*a\t_\t_,r\tb", "b\t_\t_,l\ta"}, {"_", "_"}, 1},
        {"writer", {"*a\t_\t1,r\tb", "b\t_\t2,r\ta"}, {"_"}, 2},
        {"growing bouncer", {"*a\t<\t<,r\ta", "a\t_\t1,l\tb", "a\t1\t1,r\ta", "b\t1\t1,l\tb", "b\t<\t<,r\ta"}, {"<", "_"}, 1},
    };
    for (const auto& m : machines) {
        const TMachine machine = Loaded(m.program, m.tape);
        const TRuleRun run = RunRules(*machine, m.blockLength, {1'000'000}, true);
        ASSERT_FALSE(run.Endless.empty()) << m.name;
        EXPECT_NE(run.Endless.find(std::to_string(run.Result->Steps)), std::string::npos) << run.Endless;
        EXPECT_LT(run.Result->Steps, 1'000'000) << m.name;
        // Stopped where stepping stands after as many steps.
        ExpectSameFields(*RunWith(*machine, TEngineKind::Step, run.Result->Steps), *run.Result, m.name);
    }
}

TEST(RuleEngine, neverCallsAHaltingMachineEndless)
{
    int haltedMachines = 0;
    for (unsigned seed = 0; seed < 2000; ++seed) {
        std::mt19937 random(seed + 7919);
        const TMachine machine = Loaded(RandomProgram(random, 2 + seed % 2), {"0"});
        const TMachine stepped = RunWith(*machine, TEngineKind::Step, 200'000);
        if (!stepped->Halted)
            continue;
        ++haltedMachines;
        const TRuleRun run = RunRules(*machine, 1 + int(seed % 3), {200'000}, true);
        EXPECT_TRUE(run.Endless.empty()) << "seed " << seed << ": " << run.Endless;
        ExpectSameFields(*stepped, *run.Result, "seed " + std::to_string(seed));
    }
    EXPECT_GT(haltedMachines, 300);
}

TEST(AutoEngine, takesRulesOnBouncersAndProvesThemEndless)
{
    // Padded and long-started ones sweep past the trial's first cells from the start.
    const struct {
        const char* name;
        TLineList program, tape;
    } bouncers[] = {
        {"plain", BouncerProgram(), BouncerTape()},
        {"pattern", BouncerProgram("pattern"), BouncerTape("pattern")},
        {"drifting", BouncerProgram("drifting"), BouncerTape("drifting")},
        {"padded", [] { TLineList p = BouncerProgram(); p.insert(p.begin(), {"*P\t0\t0,r\tP", "P\t$\t$,r\tA"}); p[2].erase(0, 1); return p; }(),
         BouncerTape("plain", 20'000)},
        {"long start", BouncerProgram(), BouncerTape("plain", 0, 100'000)},
    };
    for (const auto& b : bouncers) {
        SCOPED_TRACE(b.name);
        const TMachine machine = Loaded(b.program, b.tape);
        constexpr int64_t Limit = 20'000'000;
        TFastMachine fast(*machine);
        TAutoEngine engine(fast);
        engine.Run(Limit);
        EXPECT_TRUE(engine.UsingBlocks());
        engine.Sync();
        TQuendal result;
        fast.StoreInto(result);
        ExpectSameFields(*RunWith(*machine, TEngineKind::Step, Limit), result);

        TFastMachine detecting(*machine);
        const auto detector = MakeEngine(detecting, TEngineKind::Auto, true);
        detector->Run(int64_t(1) << 50);
        detector->Sync();
        ASSERT_FALSE(detector->NeverHalts().empty());
        TQuendal stopped;
        detecting.StoreInto(stopped);
        ExpectSameFields(*RunWith(*machine, TEngineKind::Step, stopped.Steps), stopped);
    }
}
