/*
 * Runs machines forward, takes them back through the step history and compares them with fresh
 * machines run to the same step count. Begin comes after Reset and fixes the point that going back
 * can reach; recorded steps then go through BeforeStep, Step and AfterStep. Where no record is
 * left, StepBack depends on a re-run, and both ways must give equal fields.
 */
#include "Engine.h"
#include "FastMachine.h"
#include "SampleMachine.h"
#include "StepHistory.h"

#include "MachineFields.h"
#include "RandomMachines.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// As Start leaves it, with fields of an earlier run that Reset keeps.
void LoadStale(TQuendal& machine, const TProgramAndTape& m)
{
    // The expected machine is loaded through here too, so both start from the same leftovers and a
    // re-run that lost them would show as a difference.
    machine.LastRead = "alt";
    machine.LastWritten = "alt2";
    machine.LastMoveLeft = true;
    machine.Current = {"x", "y", "z", true, "w"};
    machine.LoadProgram(m.program);
    machine.LoadTape(m.tape);
    machine.Reset();
}

void StepRecorded(TQuendal& machine, TStepHistory& history)
{
    // The record has to be taken first, since the step overwrites what going back must restore.
    TStepHistory::TRecord record = TStepHistory::BeforeStep(machine);
    machine.Step();
    history.AfterStep(std::move(record), machine);
}

} // namespace

TEST(StepHistory, goingBackGivesExactlyTheMachineOfFewerStepsOnRandomMachines)
{
    int halted = 0, leftEdge = 0, replays = 0;
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        const TProgramAndTape m = RandomMachine(random);
        const size_t depth = 1 + random() % 12; // small: most ways back need a re-run
        TStepHistory history(depth);
        TQuendal machine;
        LoadStale(machine, m);
        int messages = 0;
        machine.ShowMessage = [&](const std::string&) { ++messages; };
        history.Begin(machine);

        // A machine that halts early gets further calls that change nothing; they must not cost a
        // step back, or the second round would not end at step 0.
        const int64_t steps = int64_t(random() % 60);
        for (int64_t i = 0; i < steps; ++i)
            StepRecorded(machine, history);
        halted += machine.Halted && machine.Position >= 0;
        leftEdge += machine.Position < 0;

        // Some steps back, a few forward again, then back to the start.
        int64_t back = int64_t(random() % (machine.Steps + 1));
        // Round 0 goes back a random distance and up to three steps forward again; back then
        // becomes the full step count, so round 1 ends at step 0.
        for (int round = 0; round < 2; ++round) {
            const int messagesBefore = messages;
            for (int64_t k = 0; k < back; ++k) {
                // An empty history before StepBack means that this step back needs a re-run.
                replays += history.RecordCount() == 0;
                ASSERT_TRUE(history.StepBack(machine));
            }
            EXPECT_EQ(messages, messagesBefore) << "going back reports no step again";
            TQuendal expected;
            LoadStale(expected, m);
            while (expected.Steps < machine.Steps)
                expected.Step();
            ExpectSameFields(expected, machine, "seed " + std::to_string(seed) + " round " + std::to_string(round));
            for (int k = 0; round == 0 && k < 3 && !machine.Halted; ++k)
                StepRecorded(machine, history);
            back = machine.Steps;
        }
        EXPECT_FALSE(history.StepBack(machine)) << seed;
        EXPECT_EQ(machine.Steps, 0);
        EXPECT_LE(history.RecordCount(), depth);
    }
    EXPECT_GT(halted, 20);
    EXPECT_GT(leftEdge, 20);
    EXPECT_GT(replays, 100);
}

TEST(StepHistory, goesBackFromAFastRunOfMillionsOfStepsWithoutRecords)
{
    // A binary counter (least digit next to the "#"): every step is a different configuration.
    const TLineList program = {"*back\t#\t#,r\tinc", "back\t0\t0,l\tback", "back\t1\t1,l\tback",
                               "inc\t1\t0,r\tinc",   "inc\t0\t1,l\tback",   "inc\t_\t1,l\tback"};
    const TLineList tape = {"#", "_"};
    TQuendal machine;
    machine.LoadProgram(program);
    machine.LoadTape(tape);
    machine.Reset();
    TStepHistory history;
    history.Begin(machine);

    constexpr int64_t run = 3'000'000;
    TFastMachine fast(machine);
    RunEngine(fast, TEngineKind::Auto, run);
    fast.StoreInto(machine);
    // The fast run recorded nothing, so older records would not fit the machine's present step.
    history.Forget();

    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(history.StepBack(machine));
        TQuendal expected;
        expected.LoadProgram(program);
        expected.LoadTape(tape);
        expected.Reset();
        TFastMachine reference(expected);
        RunEngine(reference, TEngineKind::Step, run - k);
        reference.StoreInto(expected);
        ExpectSameFields(expected, machine, "back " + std::to_string(k));
    }
    EXPECT_GT(history.RecordCount(), 0u) << "the re-run leaves records for the next steps back";
}

TEST(StepHistory, keepsAtMostItsDepthOfRecordsOnLongRuns)
{
    TQuendal machine;
    machine.LoadProgram({"*a\t_\t_,r\ta"});
    machine.LoadTape({"_"});
    machine.Reset();
    TStepHistory history(100);
    history.Begin(machine);
    for (int i = 0; i < 5000; ++i)
        StepRecorded(machine, history);
    EXPECT_EQ(history.RecordCount(), 100u);
    // The first 100 steps back use up the records; the other 150 lie beyond the depth and depend
    // on re-runs.
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(history.StepBack(machine));
    EXPECT_EQ(machine.Steps, 4750);
    EXPECT_EQ(machine.Position, 4750);
    // The tape must shrink too: it starts with 1 cell and gains two whenever the head reads past
    // its end, at cells 1, 3, 5 and so on, so reading cell 4749 last leaves 4751 cells.
    EXPECT_EQ(machine.Tape.size(), 4751u);
}
