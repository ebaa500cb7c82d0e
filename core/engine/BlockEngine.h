// Engines: adds blocks of cells and runs of equal blocks to the step loop below it.
#pragma once

#include "Engine.h"
#include "FastMachine.h"

#include <cstdint>
#include <vector>

// The macro engine for one block length k: runs a machine on a tape of k-cell blocks kept as runs of equal blocks. What
// the machine does to a block, entered from one side in one state, until it
// leaves it is worked out once and then applied in one move; a run of equal
// blocks that the machine crosses and leaves in the state it came with is
// crossed in one move. Where a move would pass the step limit, halt, or never
// leave its block, the block is stepped cell by cell, so every field ends as
// stepping gives it. A block the head never leaves, or the whole configuration
// between moves, that comes back as it was after a period is a cycle: whole
// periods up to the step limit are skipped.
class TBlockEngine {
public:
    // Takes over the machine's fields and the cells of its tape around the head;
    // where the head reaches either end of them it takes more, as many again as
    // it has, so a large tape the machine never visits is never read nor kept.
    // The machine stays as it is until Sync. A trial (trialWindow > 0) starts
    // with that many cells either side of the head and never syncs: it only measures.
    TBlockEngine(TFastMachine& machine, int blockLength, int64_t trialWindow = 0);
    virtual ~TBlockEngine() = default;

    // Runs until halted, Steps() reaches limit, or moves reach maxMoves. Near the
    // longest tape it syncs and hands the run over to the machine itself.
    virtual void Run(int64_t limit, int64_t maxMoves = INT64_MAX);
    int64_t Steps() const { return FHandedOver && FTrialWindow == 0 ? FMachine.Steps() : FSteps; }
    bool Halted() const { return FHandedOver ? FMachine.Halted() : FHalted; }
    bool LeftEdge() const { return !FHandedOver && FLeftEdge; }
    bool HandedOver() const { return FHandedOver; }
    const std::string& State() const;
    void Sync();
    // Sync without the tape, and the tape as runs of blocks (Engine.h); both do
    // nothing once handed over, and a trial keeps no tape to visit.
    void SyncFields();
    bool ForEachRun(const TTapeRunVisit& visit) const;

    int BlockLength() const { return FK; }
    // Work counts the cells taken from the machine's tape: a move costs about as much as this many.
    static constexpr int64_t CellsPerMove = 8;
    // Moves made, whole blocks and single steps alike, plus the steps spent working moves out.
    int64_t Work() const { return FWork; }

protected:
    enum class TSide : uint8_t { Left, Right };
    enum class TExit : uint8_t { Left, Right, Stepwise }; // Stepwise: halts, loops or runs long inside

    struct TRun {
        uint32_t Block;
        int64_t Count;
        bool operator==(const TRun&) const = default;
    };
    struct TMove {
        uint64_t Key = Empty;
        uint32_t Block = 0;  // what the block has become
        uint32_t State = 0;  // the state it is left in
        uint32_t Steps = 0;
        uint32_t Last = 0;   // the instruction executed last
        uint16_t Highest = 0; // the rightmost cell a step started on
        TExit Exit = TExit::Stepwise;
    };
    static constexpr uint64_t Empty = UINT64_MAX;
    // The endless blanks right of the tape: more blocks than any run can reach.
    static constexpr int64_t Endless = INT64_MAX / 4;

    TFastMachine& FMachine;
    int FK;
    int64_t FMaxBlock = 0; // moves stay left of this block, so the tape never needs too many cells

    // Block contents, FK cells each, and an open-addressing index over them.
    std::vector<uint32_t> FBlockCells;
    std::vector<uint32_t> FBlockIndex;
    uint32_t FBlanks = 0;
    // Cached moves, open addressing by (block, state, side).
    std::vector<TMove> FMoveTable;
    size_t FMoveCount = 0;

    // The tape: runs left of the head (nearest last) and right of it (nearest
    // last, ending in endless blanks); the head either faces the nearest run on
    // one side or stands inside the open block between them.
    std::vector<TRun> FLeft, FRight;
    int64_t FLeftBlocks = 0; // blocks left of the head, so the open block's number
    bool FFacingRight = true;
    bool FOpen = false;
    std::vector<uint32_t> FOpenCells;
    int64_t FOpenOffset = 0;
    std::vector<uint32_t> FScratch;
    // The open block as it was at a step, to see it come back: a machine that never leaves its block.
    struct TOpenMark {
        int64_t Steps = 0, Span = 1, Offset = 0;
        uint32_t State = 0;
        std::vector<uint32_t> Cells;
    } FMark;
    // The whole configuration between moves as it was at a move, to see a cycle of moves come back.
    struct TMoveMark {
        int64_t Moves = 0, Span = 1, Steps = 0, Edits = -1, LeftBlocks = -1, TakenFirst = 0, TakenEnd = 0;
        uint32_t State = 0;
        bool FacingRight = true;
        std::vector<TRun> Left, Right;
    } FMoveMark;
    int64_t FEdits = 0; // moves that may have changed a cell, counted so that a cycle is looked for only without them

    uint32_t FState = 0;
    int64_t FSteps = 0;
    int64_t FLength = 0; // the tape's length as stepping would have grown it
    int64_t FWork = 0;
    TFastMachine::TRunResult FResult; // fields other than state, steps and position
    bool FHalted = false;
    bool FLeftEdge = false;
    bool FHandedOver = false; // the step engine goes on, on the machine itself
    int64_t FTrialWindow;
    // The blocks of the machine's tape taken so far, [FTakenFirst, FTakenEnd) of
    // FTapeBlocks; FLeftBlocks, FMaxBlock and FLength count from FTakenFirst.
    int64_t FTakenFirst = 0, FTakenEnd = 0, FTapeBlocks = 0;
    int64_t FLongestBlock = 0; // FMaxBlock of the whole tape
    uint32_t FLastLoaded = UINT32_MAX;

    void Load();
    uint32_t LoadBlock(int64_t block);
    // At the end of the cells taken so far, takes the next ones on that side.
    bool TakeMoreRight();
    bool TakeMoreLeft();
    // Whether the blanks right of the runs are the end of the machine's tape, not a cut.
    bool RightTaken() const { return FTakenEnd >= FTapeBlocks; }
    int64_t Origin() const { return FTakenFirst * FK; }
    int64_t FirstTaken() const;
    // Cells of the engine's runs to write: up to the cut, or the whole length once all is taken.
    int64_t RunCells() const { return RightTaken() ? FLength : std::min(FLength, FTakenEnd * FK - Origin()); }
    uint32_t Intern(const uint32_t* cells);
    const TMove& Find(uint32_t state, uint32_t block, TSide side);
    TMove Work(uint32_t state, uint32_t block, TSide side);
    void MoveRight(int64_t limit);
    void MoveLeft(int64_t limit);
    void Open(TSide side);
    void StepOpen(int64_t limit, int64_t maxMoves);
    // Marks the open block as it stands, to be compared for span steps.
    void Mark(int64_t span);
    // After each move: skips whole periods where the configuration came back; marks it at doubling distances.
    // Inline for the usual case, a move that edited the tape before the next mark is due.
    void AfterMove(int64_t limit)
    {
        if (++FMoveMark.Moves < FMoveMark.Span && FEdits != FMoveMark.Edits)
            return;
        LookForCycle(limit);
    }
    void LookForCycle(int64_t limit);
    void MarkMoves(int64_t span);
    void Close(std::vector<TRun>& to, bool facingRight);
    void LeaveOnTheLeft();
    void Reach(int64_t cell);
    void HandOver(int64_t limit);
    template <typename Cell> void WriteCells(Cell* cells) const;
    TFastMachine::TRunResult Fields() const;
    static void Push(std::vector<TRun>& runs, uint32_t block, int64_t count);
    static void Take(std::vector<TRun>& runs, int64_t count);
};
