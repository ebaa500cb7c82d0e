#pragma once

#include "QuendalImpl.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

// Takes a machine back step by step, to exactly the fields and tape that the
// same number of steps from its loaded state gives. Recent steps are undone
// from records kept while stepping; anything older (or steps made by a fast
// engine, which keeps no records) is reached by running the loaded machine
// again, which is exact and costs no more than the run itself.
class TStepHistory {
public:
    // Records kept at most, so long runs on the timer stay within bounded memory.
    static constexpr size_t DefaultDepth = 10000;
    // Steps made one by one, with records, at the end of a re-run.
    static constexpr int64_t ReplayTail = 1000;

    explicit TStepHistory(size_t depth = DefaultDepth);
    ~TStepHistory();

    // The machine as it stands now is where every re-run starts (after Start or Reset).
    void Begin(const TQuendal& machine);
    // Everything a step may change, as it was before the step.
    struct TRecord {
        tqdlInstruction Current;
        std::string State, LastRead, LastWritten;
        int64_t Steps = 0, Position = 0, LastLine = 0;
        bool LastMoveLeft = false, Halted = false;
        size_t TapeSize = 0;
        std::string Cell; // the cell under the head, if the head was on the tape
    };
    // Around TQuendal::Step: record = BeforeStep(m); m.Step(); AfterStep(record, m). The
    // record is the caller's, since a box of the step may let another tick step meanwhile.
    static TRecord BeforeStep(const TQuendal& machine);
    void AfterStep(TRecord record, const TQuendal& machine);
    // The machine was moved on without records (a fast run): older steps need a re-run.
    void Forget() { FRecords.clear(); }

    // Takes machine one step back; false (and nothing changed) at step 0. The
    // machine's program, ShowMessage and instruction lines are left as they are.
    bool StepBack(TQuendal& machine);

    // The same in parts, for a caller that runs the fast engine elsewhere (a worker thread):
    // whether the step before machine's needs a re-run; then machine becomes the loaded
    // machine, to be run to the step BeginReplay returns; EndReplay makes the last steps
    // to target with records.
    bool NeedsReplay(const TQuendal& machine) const;
    int64_t BeginReplay(TQuendal& machine, int64_t target);
    void EndReplay(TQuendal& machine, int64_t target);
    size_t RecordCount() const { return FRecords.size(); }
    // Where every re-run starts.
    const TQuendal& Loaded() const { return *FLoaded; }

private:
    size_t FDepth;
    std::unique_ptr<TQuendal> FLoaded;
    std::deque<TRecord> FRecords;
    static void Undo(const TRecord& record, TQuendal& machine);
};
