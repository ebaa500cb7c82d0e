// Binary counters and other machines that stay in a closed set of configurations: proven endless where they are,
// never where they halt, and the second check refusing every set that is not closed.
#include "ClosedSet.h"
#include "EndlessCheck.h"
#include "LoopEngine.h"
#include "MacroEngine.h"
#include "ProofAssert.h"
#include "ProofText.h"

#include "MachineFields.h"
#include "SteppedMachine.h"
#include "RuleMachines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

// Broken proof invariants and refuted findings abort the test run.
const bool checking = (proof::Checking() = true);

using TMachine = std::unique_ptr<TQuendal>;

// Adds one to a binary number right of $, least digit first: carries right, then walks back to the $.
TLineList Counter(const char* onBlank = "1,l\tb")
{
    return {"*c\t$\t$,r\tc", "c\t1\t0,r\tc", "c\t0\t1,l\tb", std::string("c\t_\t") + onBlank, "b\t0\t0,l\tb",
            "b\t1\t1,l\tb", "b\t$\t$,r\tc"};
}

struct TDetected {
    TMachine Result = std::make_unique<TQuendal>();
    std::string Finding, Proof;
};

TDetected Detect(const TQuendal& machine, const TLoopEngine::TMaker& inner, int64_t limit, int64_t stretch)
{
    TDetected run;
    TFastMachine fast(machine);
    TLoopEngine engine(fast, inner, stretch);
    engine.Run(limit);
    engine.Sync();
    fast.StoreInto(*run.Result);
    run.Finding = engine.NeverHalts();
    run.Proof = engine.NeverHaltsProof();
    return run;
}

TLoopEngine::TMaker Kind(TEngineKind kind)
{
    return [kind](TFastMachine& fast) { return MakeEngine(fast, kind); };
}

TLoopEngine::TMaker RulesAt(int blockLength)
{
    return [blockLength](TFastMachine& fast) { return std::make_unique<TMacroEngine>(fast, blockLength, true); };
}

bool ClosedSetFinding(const std::string& finding) { return finding.find("Konfigurationen") != std::string::npos; }

} // namespace

TEST(ClosedSet, countersAreEndlessAndCountersThatHaltAreNot)
{
    const struct {
        const char* name;
        TLineList program, tape;
        bool endless;
    } machines[] = {
        {"counter", Counter(), {"$", "_"}, true},
        {"counter from a number", Counter(), {"$", "1", "0", "1", "1", "_"}, true},
        // Only the wall and the blanks are known at first: the digits are learnt from what is written.
        {"counter behind padding", [] { auto p = Counter(); p.push_back("c\tp\tp,r\tc"); return p; }(),
         {"p", "p", "$", "_"}, true},
        {"counter before a wall", Counter(), {"$", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "#", "_"}, false},
        {"counter that overflows into a symbol without instruction", Counter("2,l\tb"), {"$", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "_"}, false},
        // Each of these halts, and each would be a false finding if the search dropped what it assumes:
        // that the wall stays, that a blank written between digits may be read by the return.
        {"counter that marks its wall on the first return", [] { auto p = Counter(); p.back() = "b\t$\t%,r\tc"; return p; }(),
         {"$", "_"}, false},
        {"counter that leaves a blank between digits",
         [] { auto p = Counter("_,r\tn"); p.push_back("n\t_\t1,l\tb"); return p; }(), {"$", "_"}, false},
        {"counter whose return overruns the wall", [] { auto p = Counter(); p.back() = "b\t$\t$,l\tb"; return p; }(),
         {"$", "_"}, false},
    };
    for (const auto& m : machines) {
        const TMachine machine = Loaded(m.program, m.tape);
        const TMachine stepped = Stepped(*machine, 2'000'000);
        ASSERT_EQ(stepped->Halted, !m.endless) << m.name;
        for (const TEngineKind kind : {TEngineKind::Step, TEngineKind::Rules, TEngineKind::Auto}) {
            const TDetected run = Detect(*machine, Kind(kind), 2'000'000, 1 << 10);
            if (!m.endless) {
                EXPECT_EQ(run.Finding, "") << m.name;
                ExpectSameFields(*stepped, *run.Result, m.name);
                continue;
            }
            EXPECT_TRUE(ClosedSetFinding(run.Finding)) << m.name << ": " << run.Finding;
            // Stopped exactly where stepping stands at that step.
            ExpectSameFields(*Stepped(*machine, run.Result->Steps), *run.Result, m.name);
        }
    }
}

TEST(ClosedSet, theProofNamesTheWallTheDigitsAndWhereTheHeadReadsWhat)
{
    const TMachine machine = Loaded(Counter(), {"$", "_"});
    const TDetected run = Detect(*machine, Kind(TEngineKind::Rules), 100'000, 1 << 10);
    EXPECT_EQ(run.Proof, "Band [$], dahinter Zellen aus {0, 1}, dann nur leere. Kopf auf Zelle 0 in \"b\"; "
                         "dahinter in \"c\" auf 0, 1 oder _; dahinter in \"b\" auf 0 oder 1. Jeder Schritt "
                         "f\xC3\xBChrt von einer solchen Konfiguration in eine solche, keiner h\xC3\xA4lt");
}

TEST(ClosedSetCheck, refusesASetThatIsNotClosedOrDoesNotHoldTheMachine)
{
    // The counter at 5 (1 0 1), carrying on its first digit.
    const TMachine machine = Loaded(Counter(), {"$", "1", "0", "1", "_"}, 1);
    machine->State = "c";
    TFastMachine fast(*machine);
    TClosedSetCertificate set;
    ASSERT_TRUE(FindClosedSet(fast, 1 << 16, set));
    ASSERT_TRUE(CheckClosedSet(fast, set));
    ASSERT_EQ(set.Wall.size(), 1u);
    const uint32_t blank = 0, dollar = set.Wall[0];
    const auto refused = [&](const char* what, const std::function<void(TClosedSetCertificate&)>& change) {
        TClosedSetCertificate wrong = set;
        change(wrong);
        EXPECT_FALSE(CheckClosedSet(fast, wrong)) << what;
    };
    for (size_t i = 0; i < set.Beyond.size(); ++i)
        refused("a configuration beyond the wall left out", [i](auto& s) { s.Beyond.erase(s.Beyond.begin() + long(i)); });
    refused("the configuration on the wall left out", [](auto& s) { s.OnWall.clear(); });
    refused("a digit left out", [](auto& s) { s.Symbols.pop_back(); });
    refused("no wall: the return walks off the tape", [](auto& s) {
        s.Wall.clear();
        s.OnWall.clear();
    });
    refused("a wall the tape does not have", [&](auto& s) { s.Wall = {dollar, dollar}; });
    refused("a wall cell the machine leaves", [](auto& s) { s.OnWall.push_back({1, s.OnWall[0].State}); });
    // With blanks allowed between the digits, the return may read one, where it has no instruction.
    refused("blanks between digits", [&](auto& s) {
        s.Symbols.push_back(blank);
        for (const auto& at : std::vector(s.Beyond))
            s.Beyond.push_back({at.State, blank});
    });
    // The machine elsewhere: a tape with a symbol the set does not have, or a blank before the head.
    const TMachine other = Loaded(Counter(), {"$", "1", "_", "1", "_"}, 3);
    other->State = "c";
    TFastMachine hole(*other);
    EXPECT_FALSE(CheckClosedSet(hole, set));
    const TMachine walled = Loaded(Counter(), {"$", "1", "0", "1", "_", "#", "_"}, 1);
    walled->State = "c";
    TFastMachine wall(*walled);
    EXPECT_FALSE(CheckClosedSet(wall, set));
    TClosedSetCertificate none;
    EXPECT_FALSE(FindClosedSet(wall, 1 << 16, none));
}

TEST(ClosedSet, everyFindingOnRandomMachinesIsTrueAtEveryBlockLength)
{
    int found = 0;
    for (unsigned seed = 0; seed < 120; ++seed) {
        std::mt19937 random(seed * 17 + 3);
        const size_t symbols = 2 + seed % 2;
        TLineList tape(1 + random() % 8, "0");
        for (std::string& cell : tape)
            cell = std::to_string(random() % symbols);
        const TMachine machine = Loaded(RandomProgram(random, symbols), tape, int64_t(random() % tape.size()));
        constexpr int64_t Limit = 4'000, Beyond = 100'000;
        const TMachine stepped = Stepped(*machine, Beyond);
        // Where it was found, the set is checked on its own against stepping: from there the machine runs on.
        TFastMachine fast(*machine);
        RunEngine(fast, TEngineKind::Step, 1'000);
        TClosedSetCertificate set;
        if (FindClosedSet(fast, 1 << 16, set)) {
            ++found;
            EXPECT_FALSE(stepped->Halted) << seed;
            EXPECT_TRUE(CheckClosedSet(fast, set)) << seed;
        }
        for (int k = 1; k <= 12; ++k) {
            const std::string context = "seed " + std::to_string(seed) + ", k " + std::to_string(k);
            const TDetected run = Detect(*machine, RulesAt(k), Limit, 1 << 6);
            if (run.Finding.empty()) {
                ExpectSameFields(*Stepped(*machine, Limit), *run.Result, context);
                continue;
            }
            EXPECT_FALSE(stepped->Halted) << context << ": " << run.Finding;
            ExpectSameFields(*Stepped(*machine, run.Result->Steps), *run.Result, context);
        }
    }
    EXPECT_GT(found, 10);
}
