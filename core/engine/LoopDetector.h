// Engines: proofs that a machine never halts, made while it is stepped.
#pragma once

#include "EndlessCheck.h"
#include "FastMachine.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Steps a TFastMachine and watches every step for two proofs that it never halts:
// - a cycle: the state, the head and the whole tape are as at an earlier step
//   (checkpoints at doubling distances, so a cycle is seen within a few times
//   its start and length);
// - a shift: the head stands on a blank cell right of everything written, in a
//   state it stood in at such a cell before, and the cells it read since then,
//   moved along by the distance it went, are those it has behind it now. The
//   next stretch then reads the same cells again further right, for ever.
// A head that goes left leaves the tape, so only shifts to the right exist.
// Run stops at the step where a proof is complete; the machine then holds
// exactly what stepping to that step gives.
class TLoopDetector {
public:
    explicit TLoopDetector(TFastMachine& machine);

    // Steps until halted, until Steps() reaches limit or until a proof is complete.
    // Throws as TFastMachine::Run, unless a proof was complete before the failing step.
    void Run(int64_t limit);
    // Not empty once a proof is complete: what was found, in the user's words.
    const std::string& Finding() const { return FFinding; }
    // With a finding: the configuration it starts from and how it repeats, checkable by hand.
    const std::string& Proof() const { return FProof; }

private:
    static constexpr size_t Chunk = size_t(1) << 14;
    static constexpr int ShiftsPerState = 4;
    static constexpr int64_t MaxWindow = int64_t(1) << 16;

    // Cells the head has read since the detector started, by position; they
    // always form one stretch, as the head moves a cell at a time.
    struct TSeenCells {
        int64_t Origin = 0;
        std::vector<uint32_t> Right, Left; // Right[i]: Origin + i; Left[i]: Origin - 1 - i
        bool Has(int64_t cell) const;
        uint32_t& operator[](int64_t cell);
        void Add(int64_t cell, uint32_t symbol);
    };
    // The cells read since a checkpoint: as they were then, as they are now, and how many differ.
    struct TCheckpoint {
        int64_t Step = 0, Position = 0;
        uint32_t State = 0;
        int64_t Low = 0;                 // leftmost cell of Then and Now
        std::deque<uint32_t> Then, Now;  // by cell from Low
        int64_t Differ = 0;
        int64_t Span = 1;                // steps until the next checkpoint
    };
    // The cells up to a fresh blank cell the head stood on, in this state.
    struct TShiftStart {
        int64_t Step = 0, Position = 0;
        int64_t From = 0;                // leftmost cell kept
        size_t Record = 0;               // its number among all such steps
        std::vector<uint32_t> Cells;     // From .. Position - 1
    };

    TFastMachine& FMachine;
    std::string FFinding, FProof;
    // What the finding claims, for its second check (EndlessCheck.h) once the machine stands where it was made.
    int64_t FCyclePeriod = 0;
    TShiftCertificate FShift;
    std::vector<TStepRecord> FRecords;
    TSeenCells FSeen;
    TCheckpoint FCheck;
    // Cells right of this were blank at the start and the head has never been there.
    int64_t FTouched = -1;
    // Steps onto such cells ("records"): the leftmost head position from each
    // to the next, kept as a stack of rising minimums for "leftmost since".
    size_t FRecordCount = 0;
    int64_t FSegmentLow = 0;
    std::deque<std::pair<size_t, int64_t>> FLows;
    size_t FPruneLowsAt = 4096; // FLows' size at which lows older than every kept start go
    // By state, oldest first; an empty vector costs little, which matters with 10^5 states.
    std::vector<std::vector<TShiftStart>> FShifts;
    int64_t FLastRecordStep = 0;

    // Position and state after each step, as the records are gone through.
    int64_t FStep = 0, FPosition = 0;
    uint32_t FState = 0;

    uint64_t FTapeCells = 0;        // the machine's tape length at FStep
    uint32_t FLastInstruction = 0;  // executed by step FStep

    // Goes through the first count records; true once a proof is complete, at FStep.
    bool Watch(size_t count);
    bool Step(const TStepRecord& record);
    void Checkpoint();
    void CheckpointWrite(int64_t cell, uint32_t read, uint32_t written);
    bool OnRecord();
    bool ShiftFrom(const TShiftStart& start, int64_t& back);
    void KeepStart(size_t record, int64_t back);
    void PruneLows(size_t record);
    int64_t LowestSince(size_t record) const;
    // Takes the machine back from the end of count records, run from start, to FStep.
    void Rewind(size_t count, int64_t start, int64_t startPosition);
    // Keeps the finding only if its second check confirms it; the run goes on otherwise.
    bool Confirmed();
};
