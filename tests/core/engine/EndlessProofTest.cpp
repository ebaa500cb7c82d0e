// Every "never halts" is sound and checked twice: the gadgets that once fooled the rules, every engine at every
// block length against stepping, and the second check refusing certificates that do not hold.
#include "EndlessCheck.h"
#include "Engine.h"
#include "LoopEngine.h"
#include "ProofAssert.h"
#include "ProofText.h"
#include "RuleEngine.h"

#include "MachineFields.h"
#include "SteppedMachine.h"
#include "RuleMachines.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Broken proof invariants and refuted findings abort the test run.
const bool checking = (proof::Checking() = true);

using TMachine = std::unique_ptr<TQuendal>;

// A gadget sweeps a growing block of c; once the marker before it runs out, it
// writes Z a few cells beyond the blanks and the next sweep halts on it. Its
// rules were proven with the blanks as the endless end of the tape.
TLineList Gadget()
{
    return {"S\ta\ta,r\tS",   "S\tb\tb,r\tS",   "S\tc\tc,r\tS",   "S\t_\tc,l\tL1",  "L1\tc\td,l\tL2", "L2\tc\td,l\tL3",
            "L3\tc\te,l\tL4", "L4\tc\tc,r\tR1", "R1\te\tc,r\tR1", "R1\td\tc,r\tR1", "R1\tc\tc,r\tR1", "R1\t_\t_,l\tBack",
            "Back\tc\tc,l\tBack", "Back\tb\tb,l\tBack", "Back\ta\ta,l\tBack", "Back\tx\tx,r\tS", "L3\tb\tb,l\tP4",
            "P4\ta\ta,r\tP5", "P5\tb\tb,r\tR1", "L4\tb\tb,r\tZ1", "Z1\te\tc,r\tZ1", "Z1\td\tc,r\tZ1", "Z1\tc\tc,r\tZ1",
            "Z1\t_\t_,r\tY1", "Z4\t_\t_,l\tZ4", "Z4\tc\tc,l\tBack", "Y1\t_\t_,r\tY2", "Y2\t_\t_,r\tY3", "Y3\t_\t_,r\tY4",
            "Y4\t_\tZ,l\tZ4"};
}

TLineList GadgetTape() { return {"x", "a", "b", "a", "b", "a", "b", "c", "c", "_"}; }

// The gadget behind a walk over padding that takes its first 4.8 million steps.
TMachine Delayed()
{
    TLineList program = {"*D\tw\tw,r\tD1", "D1\tq\tq,r\tD1", "D1\tp\tq,l\tD2", "D2\tq\tq,l\tD2", "D2\tw\tw,r\tD1",
                         "D1\tx\tx,r\tS"};
    for (const std::string& line : Gadget())
        program.push_back(line);
    TLineList tape = {"w"};
    tape.insert(tape.end(), 2200, "p");
    for (const std::string& cell : GadgetTape())
        tape.push_back(cell);
    return Loaded(program, tape);
}

TMachine GadgetMachine()
{
    TLineList program = {"*G\tx\tx,r\tS"};
    for (const std::string& line : Gadget())
        program.push_back(line);
    return Loaded(program, GadgetTape());
}

struct TEndlessRun {
    TMachine Result = std::make_unique<TQuendal>();
    std::string Finding, Proof;
};

TEndlessRun RunRules(const TQuendal& machine, int blockLength, int64_t limit)
{
    TEndlessRun run;
    TFastMachine fast(machine);
    TRuleEngine engine(fast, blockLength);
    engine.StopWhenEndless(true);
    engine.Run(limit);
    engine.Sync();
    fast.StoreInto(*run.Result);
    run.Finding = engine.EndlessFinding();
    run.Proof = engine.EndlessProof();
    return run;
}

TEndlessRun RunDetecting(const TQuendal& machine, TEngineKind kind, int64_t limit, int64_t stretch)
{
    TEndlessRun run;
    TFastMachine fast(machine);
    TLoopEngine engine(fast, [kind](TFastMachine& inner) { return MakeEngine(inner, kind); }, stretch);
    engine.Run(limit);
    engine.Sync();
    fast.StoreInto(*run.Result);
    run.Finding = engine.NeverHalts();
    run.Proof = engine.NeverHaltsProof();
    return run;
}

} // namespace

TEST(EndlessProof, theGadgetsHaltAsSteppingAtEveryBlockLengthAndWithEveryEngine)
{
    const struct {
        const char* name;
        TMachine machine;
        int64_t halt;
    } gadgets[] = {{"gadget", GadgetMachine(), 192}, {"delayed", Delayed(), 4'844'593}};
    for (const auto& gadget : gadgets) {
        const TMachine stepped = Stepped(*gadget.machine, INT64_MAX);
        ASSERT_TRUE(stepped->Halted);
        ASSERT_EQ(stepped->Steps, gadget.halt);
        for (int k = 1; k <= 12; ++k) {
            const TEndlessRun run = RunRules(*gadget.machine, k, INT64_MAX);
            const std::string context = std::string(gadget.name) + ", k " + std::to_string(k);
            EXPECT_EQ(run.Finding, "") << context;
            ExpectSameFields(*stepped, *run.Result, context);
        }
        // The detector for the first stretch, then each engine asked to stop for its own proofs.
        for (const TEngineKind kind : {TEngineKind::Step, TEngineKind::Macro, TEngineKind::Rules, TEngineKind::Auto}) {
            const TEndlessRun run = RunDetecting(*gadget.machine, kind, INT64_MAX, 1 << 10);
            EXPECT_EQ(run.Finding, "") << gadget.name;
            ExpectSameFields(*stepped, *run.Result, gadget.name);
        }
    }
}

TEST(EndlessProof, everyFindingOnRandomMachinesIsTrueAtEveryBlockLength)
{
    int endless = 0, halted = 0;
    for (unsigned seed = 0; seed < 160; ++seed) {
        std::mt19937 random(seed * 31 + 5);
        // Every other tape has many short runs, so windows are cut on both sides and lengths run out.
        const size_t symbols = 2 + seed % 2;
        TLineList tape(1 + random() % (seed % 2 ? 24 : 6), "0");
        if (seed % 2)
            for (std::string& cell : tape)
                cell = std::to_string(random() % symbols);
        const TMachine machine = Loaded(seed % 3 ? RandomProgram(random, symbols) : ChampionMutant(random), tape,
                                        int64_t(random() % tape.size()));
        constexpr int64_t Limit = 20'000, Beyond = 200'000;
        const TMachine stepped = Stepped(*machine, Beyond);
        halted += stepped->Halted;
        for (int k = 1; k <= 12; ++k) {
            const std::string context = "seed " + std::to_string(seed) + ", k " + std::to_string(k);
            const TEndlessRun run = RunRules(*machine, k, Limit);
            if (run.Finding.empty()) {
                ExpectSameFields(*Stepped(*machine, Limit), *run.Result, context);
                continue;
            }
            ++endless;
            // Stopped where stepping stands, on a machine that goes on far beyond.
            EXPECT_FALSE(stepped->Halted) << context << ": " << run.Finding;
            EXPECT_FALSE(run.Proof.empty()) << context;
            ExpectSameFields(*Stepped(*machine, run.Result->Steps), *run.Result, context);
        }
        const TEndlessRun detected = RunDetecting(*machine, TEngineKind::Rules, Limit, 1000);
        if (!detected.Finding.empty()) {
            EXPECT_FALSE(stepped->Halted) << seed << ": " << detected.Finding;
            EXPECT_FALSE(detected.Proof.empty()) << seed;
        }
    }
    // The table holds both kinds of machine, and many findings.
    EXPECT_GT(endless, 100);
    EXPECT_GT(halted, 20);
}

TEST(EndlessProof, aProofSaysWhatWasProvenInAFormToCheckByHand)
{
    const struct {
        const char* name;
        TLineList program, tape;
        const char* proof;
        int64_t position = 0;
    } machines[] = {
        {"bouncer",
         {"*a\t$\t$,r\ta", "a\t1\t1,r\ta", "a\t_\t1,l\tb", "b\t1\t1,l\tb", "b\t$\t$,r\ta"},
         {"$", "_"},
         "[$] [1]^n <b [1] [_]^\xE2\x88\x9E \xE2\x86\x92 [$] [1]^(n+1) <b [1] [_]^\xE2\x88\x9E in 2n+3 Schritten, "
         "f\xC3\xBCr n \xE2\x89\xA5 1"},
        {"cycle",
         {"*s\t0\t0,r\ts", "s\tx\tx,l\tb", "b\t0\t0,r\tc", "c\tx\tx,l\tb"},
         {"0", "0", "0", "x", "0"},
         "Zustand \"c\" auf Zelle 3, Zellen 2 bis 3 [0x]: nach 2 Schritten wieder genau so"},
        {"shift",
         {"*s\t_\t1,r\tt", "t\t_\t_,r\ts"},
         {"_"},
         "Zustand \"s\" auf Zelle 2, rechts nur leere Zellen: nach 2 Schritten auf Zelle 4 wieder so"},
        {"shift over what it wrote",
         {"*s\t_\t1,r\tt", "t\t_\t_,l\tu", "u\t1\t1,l\tw", "w\t2\t2,r\tx", "w\t1\t1,r\tx", "x\t1\t1,r\ts"},
         {"2", "_"},
         "Zustand \"t\" auf Zelle 4, links davon [11], rechts nur leere Zellen: nach 5 Schritten auf Zelle 5 wieder "
         "so",
         1},
    };
    for (const auto& m : machines) {
        const TMachine machine = Loaded(m.program, m.tape, m.position);
        const TEndlessRun run = RunDetecting(*machine, TEngineKind::Rules, 100'000'000, 1 << 12);
        EXPECT_EQ(run.Proof, m.proof) << m.name << ": " << run.Finding;
    }
}

TEST(EndlessCheck, refusesCertificatesThatDoNotHold)
{
    // Back and forth on two cells: a cycle of 2, no other period.
    const TMachine swing = Loaded({"*a\t_\t_,r\tb", "b\t_\t_,l\ta"}, {"_", "_"});
    TFastMachine fast(*swing);
    TCycleCertificate cycle{2};
    EXPECT_TRUE(CheckCycle(fast, cycle));
    for (const int64_t period : {0, 1, 3}) {
        TCycleCertificate wrong{period};
        EXPECT_FALSE(CheckCycle(fast, wrong)) << period;
    }
    // It never moves right for good, so no shift holds.
    EXPECT_FALSE(CheckShift(fast, {2, 2, 0}));

    // Writes 1 on blanks, moving right: a shift of one cell a step, until it meets the x.
    const TMachine writer = Loaded({"*a\t_\t1,r\ta"}, {"_", "_", "_", "x"});
    TFastMachine walking(*writer);
    EXPECT_FALSE(CheckShift(walking, {1, 1, 0}));
    const TMachine free = Loaded({"*a\t_\t1,r\ta"}, {"_"});
    TFastMachine freeWalking(*free);
    EXPECT_TRUE(CheckShift(freeWalking, {1, 1, 0}));
    EXPECT_TRUE(CheckShift(freeWalking, {3, 3, 0}));
    EXPECT_FALSE(CheckShift(freeWalking, {1, 2, 0}));
}

TEST(EndlessCheck, refusesARuleWhoseAssumptionsDoNotHoldOnTheTape)
{
    // The bouncer, facing left on its 1s, as the rule engine proves it: [$] [1]^n <b [1] [_]^∞ → n+1.
    const TLineList program = {"*a\t$\t$,r\ta", "a\t1\t1,r\ta", "a\t_\t1,l\tb", "b\t1\t1,l\tb", "b\t$\t$,r\ta"};
    const auto certificate = [](int64_t n, int64_t delta) {
        TRuleCertificate rule;
        rule.State = 1; // b, numbered after a
        rule.FacingRight = false;
        rule.Left = {{{2}, 0, 0}, {{1}, 1, -1}};
        rule.Right = {{{2}, 1, -1}, {{0}, 0, 1}};
        rule.LeftWhole = rule.RightWhole = true;
        rule.Values = {n, 0};
        rule.Delta = {delta, 0};
        rule.Moves = 4;
        return rule;
    };
    const auto standing = [&](const TLineList& tape) {
        // b on the last 1 before the blanks: four 1s, the head on cell 4.
        TMachine machine = Loaded(program, tape, 4);
        machine->State = "b";
        return machine;
    };
    const TMachine onBlanks = standing({"$", "1", "1", "1", "1", "1", "_"});
    TFastMachine fast(*onBlanks);
    ASSERT_EQ(fast.StateName(1), "b");
    ASSERT_EQ(fast.SymbolName(1), "$");
    ASSERT_EQ(fast.SymbolName(2), "1");
    EXPECT_TRUE(CheckRule(fast, certificate(4, 1)));
    TRuleCertificate longer = certificate(4, 1);
    longer.Moves = 5;
    EXPECT_FALSE(CheckRule(fast, longer)) << "not a whole application";
    EXPECT_FALSE(CheckRule(fast, certificate(4, 2))) << "a wrong change";
    EXPECT_FALSE(CheckRule(fast, certificate(3, 1))) << "a length the tape does not have";
    // The blanks are not the end of the tape: something lies beyond them.
    const TMachine walled = standing({"$", "1", "1", "1", "1", "1", "_", "_", "Z"});
    TFastMachine wall(*walled);
    EXPECT_FALSE(CheckRule(wall, certificate(4, 1)));
    // More tape left of the $ than the rule knows.
    TMachine moreLeft = Loaded(program, {"$", "$", "1", "1", "1", "1", "1", "_"}, 5);
    moreLeft->State = "b";
    TFastMachine leftOfIt(*moreLeft);
    EXPECT_FALSE(CheckRule(leftOfIt, certificate(4, 1)));
}

// Machines built against an assumption of the proofs each: every one halts, and would be called endless by a proof
// that dropped it. None may be, by any engine at any block length, and each ends exactly as stepping does.
TEST(EndlessProof, machinesBuiltAgainstEachAssumptionHaltAsStepping)
{
    const TLineList bouncer = {"*a\t$\t$,r\ta", "a\t1\t1,r\ta", "a\t_\t1,l\tb", "b\t1\t1,l\tb", "b\t$\t$,r\ta"};
    const auto blanksThen = [](TLineList tape, size_t blanks, const char* wall) {
        tape.insert(tape.end(), blanks, "_");
        tape.insert(tape.end(), {wall, "_"});
        return tape;
    };
    TLineList eaten(40, "p");
    for (int i = 0; i < 6; ++i)
        eaten.insert(eaten.end(), {"x", "y"});
    eaten.insert(eaten.end(), {"1", "_"});
    const struct {
        const char* name;
        TLineList program, tape;
        int64_t position = 0;
    } machines[] = {
        // The blanks are a finite run with a Z beyond, not the end of the tape.
        {"bouncer growing into a wall beyond its blanks", bouncer, blanksThen({"$", "1"}, 300, "Z")},
        {"walk over blanks into a wall", {"*a\t_\t1,r\ta"}, blanksThen({}, 5000, "Z")},
        // Chains over the sweep next to the window's end on either side: runs of pairs, and a marker that drifts,
        // leaving a growing run behind it on the left.
        {"bouncer over pairs growing into a wall",
         {"*A\t$\t$,r\tA", "A\ta\ta,r\tA", "A\tb\tb,r\tA", "A\t_\ta,r\tC", "C\t_\tb,l\tB", "B\ta\ta,l\tB",
          "B\tb\tb,l\tB", "B\t$\t$,r\tA"},
         blanksThen({"$"}, 301, "Z")},
        {"drifting bouncer growing into a wall",
         {"*A\t$\t$,r\tA", "A\t1\t1,r\tA", "A\t_\t1,r\tC", "C\t_\t1,l\tB", "B\t1\t1,l\tB", "B\t$\t0,r\tD",
          "D\t1\t$,r\tA"},
         blanksThen({"$"}, 400, "Z")},
        // Its run of 1s loses one each pass: a rule that shrinks an unknown holds only down to its least value.
        {"bouncer eating its own run",
         {"*a\t1\t1,r\ta", "a\t_\t_,l\tb", "b\t1\t1,l\tb", "b\t$\t_,r\tc", "c\t1\t$,r\ta"},
         {"$", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "_"},
         1},
        // Its left turn eats a run that reaches the tape's first cell, beyond which it falls off: its rules,
        // with that run and the whole left side in them, hold only while the run lasts.
        {"bouncer eating the run at the tape's start",
         {"*s\tp\tp,r\ts", "s\tx\tx,r\ts", "s\ty\ty,r\ts", "s\t1\t1,r\ta", "a\t1\t1,r\ta", "a\t_\t1,l\tb",
          "b\t1\t1,l\tb", "b\tx\tx,l\tb", "b\ty\ty,l\tb", "b\tL\tL,l\tb", "b\tp\tL,r\tr", "r\tx\tx,r\tr",
          "r\ty\ty,r\tr", "r\t1\t1,r\ta", "r\tL\tL,r\tr"},
         eaten},
    };
    for (const auto& m : machines) {
        const TMachine machine = Loaded(m.program, m.tape, m.position);
        const TMachine stepped = Stepped(*machine, 50'000'000);
        ASSERT_TRUE(stepped->Halted) << m.name;
        for (int k = 1; k <= 12; ++k) {
            const TEndlessRun run = RunRules(*machine, k, INT64_MAX);
            const std::string context = std::string(m.name) + ", k " + std::to_string(k);
            EXPECT_EQ(run.Finding, "") << context;
            ExpectSameFields(*stepped, *run.Result, context);
        }
        for (const TEngineKind kind : {TEngineKind::Rules, TEngineKind::Auto}) {
            const TEndlessRun run = RunDetecting(*machine, kind, INT64_MAX, 1 << 8);
            EXPECT_EQ(run.Finding, "") << m.name;
            ExpectSameFields(*stepped, *run.Result, m.name);
        }
    }
}
