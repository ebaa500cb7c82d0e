#include "BenchMachines.h"
#include "Engine.h"
#include "LoopEngine.h"
#include "Messages.h"

#include "MachineFields.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using TMachine = std::unique_ptr<TQuendal>;

TMachine SteppedTo(const TLineList& program, const TLineList& tape, int64_t steps)
{
    auto machine = Loaded(program, tape);
    while (!machine->Halted && machine->Steps < steps)
        machine->Step();
    return machine;
}

struct TDetected {
    TMachine Result = std::make_unique<TQuendal>();
    std::string Finding;
    bool HandedOver = false;
};

// The loop engine over plain stepping, run to limit in pieces of piece steps.
TDetected Detect(const TQuendal& machine, int64_t limit, int64_t piece, int64_t stretch = TLoopEngine::DefaultStretch)
{
    TDetected run;
    TFastMachine fast(machine);
    TLoopEngine engine(fast, [](TFastMachine& m) { return MakeEngine(m, TEngineKind::Step); }, stretch);
    while (!engine.Halted() && engine.Steps() < limit && engine.NeverHalts().empty())
        engine.Run(std::min(limit, engine.Steps() + piece));
    engine.Sync();
    fast.StoreInto(*run.Result);
    run.Finding = engine.NeverHalts();
    run.HandedOver = engine.HandedOver();
    return run;
}

// before, then count times cell, then after.
TLineList Repeated(TLineList before, size_t count, const std::string& cell, const TLineList& after)
{
    before.insert(before.end(), count, cell);
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// Walks right over n zeros, then bounces between the x and the cell before it.
const TLineList WalkThenBounce = {"*s\t0\t0,r\ts", "s\tx\tx,l\tb", "b\t0\t0,r\tc", "c\tx\tx,l\tb"};
// Sweeps between S and E over the cells between them, flipping each on the way right.
const TLineList FlipSweeper = {"*r\tS\tS,r\tr", "r\t0\t1,r\tr", "r\t1\t0,r\tr", "r\tE\tE,l\tl",
                               "l\t0\t0,l\tl",  "l\t1\t1,l\tl", "l\tS\tS,r\tr"};
// Adds a 1 at the right end, walks back to the marker M, turns it into a 1 and
// puts it one cell further: the head goes back further the more 1s start behind M.
const TLineList MarkerTrain = {"*r\tM\tM,r\tr", "r\t1\t1,r\tr", "r\t_\t1,l\tl", "l\t1\t1,l\tl", "l\tM\t1,r\tm",
                               "m\t1\tM,r\tr"};

std::string Shift(const char* state, int64_t from, const std::string& every, const std::string& cells)
{
    return msg::FormatAll(msg::EndlessShift, {state, std::to_string(from), every, cells});
}

std::string Cycle(int64_t length, int64_t from)
{
    return msg::FormatAll(msg::EndlessCycle, {std::to_string(length), std::to_string(from)});
}

} // namespace

TEST(LoopEngine, provesConstructedLoopsAndStopsWhereSteppingStands)
{
    struct TCase {
        const char* Name;
        TLineList Program, Tape;
        std::string Finding; // empty: any
    };
    const TCase cases[] = {
        {"bouncer", {"*a\t0\t0,r\tb", "b\t0\t0,l\ta"}, {"0", "0"}, Cycle(2, 1)},
        // Bounces from step 4 on; the checkpoints at steps 0, 1, 3, 7, ... see it from 7.
        {"walk 3 then bounce", WalkThenBounce, {"0", "0", "0", "x", "0"}, Cycle(2, 7)},
        {"walk 100 then bounce", WalkThenBounce, Repeated({}, 100, "0", {"x", "0"}), {}},
        {"walk 5000 then bounce", WalkThenBounce, Repeated({}, 5000, "0", {"x", "0"}), {}},
        {"sweep 1", FlipSweeper, {"S", "0", "E", "_"}, {}},
        {"sweep 37", FlipSweeper, Repeated({"S"}, 37, "0", {"E", "_"}), {}},
        {"sweep 3000", FlipSweeper, Repeated({"S"}, 3000, "1", {"E", "_"}), {}},
        {"right walker", {"*A\t_\t_,r\tA"}, {"_"}, Shift("A", 0, msg::EndlessEveryStep, msg::EndlessOneCell)},
        {"two-step walker", {"*A\t_\tx,r\tB", "B\t_\ty,r\tA"}, {"_"},
         Shift("A", 0, msg::Format(msg::EndlessEverySteps, "2"), msg::Format(msg::EndlessCells, "2"))},
        // Steps 1, 4, 7, ... stand in B on a fresh cell with 1s behind it.
        {"ones behind", {"*a\t_\t1,r\tb", "b\t_\t_,l\tc", "c\t1\t1,r\td", "d\t_\t1,r\tb"}, {"_"},
         Shift("b", 1, msg::Format(msg::EndlessEverySteps, "3"), msg::EndlessOneCell)},
        {"walker over written cells", {"*A\tx\tx,r\tA", "A\t_\t_,r\tA"}, Repeated({}, 50, "x", {"_"}), {}},
        {"marker train 0", MarkerTrain, {"M", "_"}, {}},
        {"marker train 3", MarkerTrain, {"M", "1", "1", "1", "_"}, {}},
        {"marker train 40", MarkerTrain, Repeated({"M"}, 40, "1", {"_"}), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const int64_t piece : {int64_t(1) << 40, int64_t(7)}) {
            const TDetected run = Detect(*Loaded(c.Program, c.Tape), 1'000'000, piece);
            ASSERT_FALSE(run.Finding.empty());
            EXPECT_FALSE(run.HandedOver);
            if (!c.Finding.empty()) {
                EXPECT_EQ(run.Finding, c.Finding);
            }
            ExpectSameFields(*SteppedTo(c.Program, c.Tape, run.Result->Steps), *run.Result);
        }
    }
}

TEST(LoopEngine, manyStatesTakingTurnsEndAsStepping)
{
    // Every state stands on fresh cells in turn: lots of kept cells, no proof.
    const TLineList sweeper = ManyStateSweeper(3000);
    const TDetected run = Detect(*Loaded(sweeper, {"$", "_"}), 3'000'000, 1 << 16);
    EXPECT_TRUE(run.Finding.empty());
    ExpectSameFields(*SteppedTo(sweeper, {"$", "_"}, 3'000'000), *run.Result);

    // A ring of many states that walks right: a shift of one turn of the ring.
    TLineList ring;
    for (int i = 0; i < 500; ++i)
        ring.push_back(std::string(i == 0 ? "*" : "") + "q" + std::to_string(i) + "\t_\t" + std::to_string(i % 7) +
                       ",r\tq" + std::to_string((i + 1) % 500));
    const TDetected walk = Detect(*Loaded(ring, {"_"}), 1'000'000, 1 << 16);
    EXPECT_EQ(walk.Finding, Shift("q0", 0, msg::Format(msg::EndlessEverySteps, "500"), msg::Format(msg::EndlessCells, "500")));
    ExpectSameFields(*SteppedTo(ring, {"_"}, walk.Result->Steps), *walk.Result);
}

TEST(LoopEngine, findingsNameWhatHappened)
{
    // The marker train's period is 2k + 3 steps with k 1s behind the marker.
    const TDetected train = Detect(*Loaded(MarkerTrain, {"M", "1", "1", "1", "_"}), 1'000'000, 1 << 20);
    EXPECT_TRUE(train.Finding.starts_with("Zustand \"r\" wiederholt sich ab Schritt ")) << train.Finding;
    EXPECT_TRUE(train.Finding.ends_with(" alle 9 Schritte eine Zelle weiter rechts auf leeren Zellen")) << train.Finding;
    const TDetected sweep = Detect(*Loaded(FlipSweeper, {"S", "0", "0", "E", "_"}), 1'000'000, 1 << 20);
    // Two sweeps of 3 steps each way flip the cells back.
    EXPECT_TRUE(sweep.Finding.starts_with("Zyklus von 12 Schritten ab Schritt ")) << sweep.Finding;
}

TEST(LoopEngine, handsOverAfterTheStretchAndEndsAsStepping)
{
    // Neither a cycle nor a shift: the counter goes back to its marker every time.
    const TLineList counter = CounterProgram();
    const TLineList tape = CounterTape(40);
    const TDetected run = Detect(*Loaded(counter, tape), 300'000, 1 << 12, 100'000);
    EXPECT_TRUE(run.Finding.empty());
    EXPECT_TRUE(run.HandedOver);
    ExpectSameFields(*SteppedTo(counter, tape, 300'000), *run.Result);
}

TEST(LoopEngine, neverCallsAHaltingMachineEndless)
{
    // Small random machines on short random tapes, kept if they halt (end
    // state, no instruction or left edge); the counter halts after long sweeps.
    // Those that do not halt show the other side: what is proven goes on at
    // least as far as stepping looks, and the machine stands as stepping leaves it.
    std::mt19937 random(7);
    const auto below = [&](size_t n) { return size_t(random() % n); };
    int kept = 0, proven = 0;
    const TDetected counter = Detect(*Loaded(CounterProgram(), CounterTape(14)), 1'000'000, 1 << 20);
    EXPECT_TRUE(counter.Result->Halted);
    EXPECT_TRUE(counter.Finding.empty()) << counter.Finding;
    while (kept < 10'000) {
        const size_t symbols = 2 + below(2);
        TLineList program;
        const size_t states = 2 + below(3);
        for (size_t state = 0; state < states; ++state)
            for (size_t symbol = 0; symbol < symbols; ++symbol) {
                if (below(100) < 4)
                    continue;
                const std::string next = below(100) < 4 ? "Z" : "q" + std::to_string(below(states));
                program.push_back(std::string(program.empty() ? "*" : "") + "q" + std::to_string(state) + '\t' +
                                  std::to_string(symbol) + '\t' + std::to_string(below(symbols)) +
                                  (below(2) ? ",l\t" : ",r\t") + next);
            }
        program.push_back("#Z");
        TLineList tape;
        for (size_t cells = below(8); cells-- > 0;)
            tape.push_back(std::to_string(below(symbols)));
        tape.push_back("0");
        const auto machine = Loaded(program, tape);
        TFastMachine plain(*machine);
        plain.Run(20'000);
        if (!plain.Halted()) {
            if (proven >= 2'000)
                continue;
            const TDetected run = Detect(*machine, 20'000, 1 << 20);
            if (run.Finding.empty())
                continue;
            ++proven;
            TFastMachine stepped(*machine);
            stepped.Run(run.Result->Steps);
            TQuendal want;
            stepped.StoreInto(want);
            ExpectSameFields(want, *run.Result, ::testing::PrintToString(program));
            continue;
        }
        ++kept;
        const TDetected run = Detect(*machine, 1'000'000, 1 << 20);
        ASSERT_TRUE(run.Finding.empty()) << run.Finding << "\n" << ::testing::PrintToString(program);
        ASSERT_TRUE(run.Result->Halted);
        ASSERT_EQ(run.Result->Steps, plain.Steps());
    }
    EXPECT_EQ(proven, 2'000);
}
