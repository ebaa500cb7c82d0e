// Cost per step against the size of the instruction table, for both engines.
#include "BenchMachines.h"
#include "Engine.h"
#include "FastMachine.h"

#include <benchmark/benchmark.h>

namespace {

// Both cells hold 0 and the ring stays on them, so only the size of the table changes between the
// measurements.
void LoadRing(TQuendal& machine, int instructions)
{
    machine.LoadProgram(RingProgram(instructions));
    machine.LoadTape({"0", "0"});
    machine.Reset();
}

void FastStep(benchmark::State& state)
{
    TQuendal machine;
    LoadRing(machine, int(state.range(0)));
    TFastMachine fast(machine);
    constexpr int64_t Steps = 10'000'000;
    // Run takes a total step count, not a number of further steps; adding the current count makes
    // each iteration do 10 million new ones.
    for (auto _ : state)
        fast.Run(fast.Steps() + Steps);
    state.SetItemsProcessed(state.iterations() * Steps);
}

// The same through quendal-run's default engine, which must not lose against plain stepping.
void AutoStep(benchmark::State& state)
{
    TQuendal machine;
    LoadRing(machine, int(state.range(0)));
    TFastMachine fast(machine);
    const auto engine = MakeEngine(fast, TEngineKind::Auto);
    constexpr int64_t Steps = 10'000'000;
    for (auto _ : state)
        engine->Run(engine->Steps() + Steps);
    state.SetItemsProcessed(state.iterations() * Steps);
}

// Calls Step itself, with a tenth of the steps per iteration; counting steps as items keeps the
// rates comparable with the other two.
void LiteralStep(benchmark::State& state)
{
    TQuendal machine;
    LoadRing(machine, int(state.range(0)));
    constexpr int Steps = 1'000'000;
    for (auto _ : state)
        for (int i = 0; i < Steps; ++i)
            machine.Step();
    state.SetItemsProcessed(state.iterations() * Steps);
}

} // namespace

// The argument is the number of instructions in the ring. All three benchmarks use the same four
// sizes, so their rows can be compared directly.
BENCHMARK(FastStep)->Arg(10)->Arg(100)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoStep)->Arg(10)->Arg(100)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(LiteralStep)->Arg(10)->Arg(100)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
