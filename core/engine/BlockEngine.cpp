// Engines: adds blocks of cells and runs of equal blocks to the step loop below it; here the run
// itself, move by move, and the block the head stands in, stepped cell by cell.
#include "BlockEngine.h"

#include <algorithm>

TBlockEngine::TBlockEngine(TFastMachine& machine, int blockLength, int64_t trialWindow)
    : FMachine(machine), FK(blockLength), FOpenCells(blockLength), FScratch(blockLength), FTrialWindow(trialWindow)
{
    FMaxBlock = (TFastMachine::MaxCells - 1 - FK) / FK - 1;
    FBlockIndex.assign(64, 0);
    FMoveTable.resize(1024);
    FBlanks = Intern(std::vector<uint32_t>(FK, 0).data());
    Load();
}

void TBlockEngine::Run(int64_t limit, int64_t maxWork)
{
    if (FHandedOver) {
        if (FTrialWindow == 0)
            FMachine.Run(limit);
        return;
    }
    while (!FHalted && FSteps < limit && FWork < maxWork) {
        if (FOpen)
            StepOpen(limit, maxWork);
        else if (FFacingRight)
            MoveRight(limit);
        else
            MoveLeft(limit);
        if (FHandedOver) {
            if (FTrialWindow == 0)
                HandOver(limit);
            return;
        }
    }
}

void TBlockEngine::MoveRight(int64_t limit)
{
    if (FLeftBlocks > FMaxBlock && !TakeMoreRight()) {
        FHandedOver = true;
        return;
    }
    const TMove& move = Find(FState, FRight.back().Block, TSide::Left);
    if (move.Exit == TExit::Stepwise || move.Steps > limit - FSteps) {
        Open(TSide::Left);
        return;
    }
    ++FWork;
    FEdits += move.Block != FRight.back().Block;
    if (move.Exit == TExit::Right) {
        int64_t count = 1;
        if (move.State == FState)
            count = std::min({FRight.back().Count, (limit - FSteps) / move.Steps, FMaxBlock - FLeftBlocks + 1});
        Reach((FLeftBlocks + count - 1) * FK + move.Highest);
        FSteps += count * move.Steps;
        Take(FRight, count);
        Push(FLeft, move.Block, count);
        FLeftBlocks += count;
    } else {
        Reach(FLeftBlocks * FK + move.Highest);
        FSteps += move.Steps;
        Take(FRight, 1);
        Push(FRight, move.Block, 1);
        FFacingRight = false;
    }
    FState = move.State;
    FResult.LastInstruction = move.Last;
    if (!FFacingRight && FLeftBlocks == 0)
        LeaveOnTheLeft();
    AfterMove(limit);
}

void TBlockEngine::MoveLeft(int64_t limit)
{
    const TMove& move = Find(FState, FLeft.back().Block, TSide::Right);
    if (move.Exit == TExit::Stepwise || move.Steps > limit - FSteps) {
        Open(TSide::Right);
        return;
    }
    ++FWork;
    FEdits += move.Block != FLeft.back().Block;
    Reach((FLeftBlocks - 1) * FK + move.Highest);
    if (move.Exit == TExit::Left) {
        int64_t count = 1;
        if (move.State == FState)
            count = std::min(FLeft.back().Count, (limit - FSteps) / move.Steps);
        FSteps += count * move.Steps;
        Take(FLeft, count);
        FLeftBlocks -= count;
        Push(FRight, move.Block, count);
    } else {
        FSteps += move.Steps;
        Take(FLeft, 1);
        Push(FLeft, move.Block, 1);
        FFacingRight = true;
    }
    FState = move.State;
    FResult.LastInstruction = move.Last;
    if (!FFacingRight && FLeftBlocks == 0)
        LeaveOnTheLeft();
    AfterMove(limit);
}

void TBlockEngine::Open(TSide side)
{
    std::vector<TRun>& from = side == TSide::Left ? FRight : FLeft;
    const uint32_t block = from.back().Block;
    Take(from, 1);
    if (side == TSide::Right)
        --FLeftBlocks;
    std::copy_n(FBlockCells.begin() + size_t(block) * FK, FK, FOpenCells.begin());
    FOpenOffset = side == TSide::Left ? 0 : FK - 1;
    FOpen = true;
    Mark(1);
}

void TBlockEngine::StepOpen(int64_t limit, int64_t maxWork)
{
    const int64_t first = FLeftBlocks * FK;
    while (FSteps < limit && FWork < maxWork) {
        // Stepping's own rule: a step past the end grows the tape to one blank beyond the head.
        const int64_t cell = first + FOpenOffset;
        if (cell >= FLength)
            FLength = cell + 2;
        ++FSteps;
        ++FWork;
        uint32_t& symbol = FOpenCells[size_t(FOpenOffset)];
        const TFastMachine::TAction action = FMachine.Lookup(FState, symbol);
        if (action.Next == TFastMachine::None) {
            FHalted = true;
            FResult.HaltingStep = true;
            FResult.HaltRead = symbol;
            FResult.HaltInstruction = action.Instruction;
            return;
        }
        symbol = action.Write;
        FState = action.Next;
        FResult.LastInstruction = action.Instruction;
        FOpenOffset += action.Move;
        if (FOpenOffset < 0) {
            Close(FRight, false);
            if (FLeftBlocks == 0)
                LeaveOnTheLeft();
            return;
        }
        if (FOpenOffset >= FK) {
            Close(FLeft, true);
            ++FLeftBlocks;
            return;
        }
        // Back where it stood at the mark: the same steps come again, so whole periods
        // up to the limit end exactly as stepping them would, last instruction and all.
        if (FState == FMark.State && FOpenOffset == FMark.Offset && FOpenCells == FMark.Cells) {
            const int64_t period = FSteps - FMark.Steps;
            FSteps += (limit - FSteps) / period * period;
            Mark(FMark.Span);
        } else if (FSteps - FMark.Steps >= FMark.Span) {
            Mark(2 * FMark.Span); // marks at doubling distances meet any period within a few of its lengths
        }
    }
}

void TBlockEngine::Close(std::vector<TRun>& to, bool facingRight)
{
    Push(to, Intern(FOpenCells.data()), 1);
    ++FEdits; // whether the block changed is not worth finding out here
    FOpen = false;
    FFacingRight = facingRight;
}

void TBlockEngine::LeaveOnTheLeft()
{
    if (TakeMoreLeft())
        return;
    FHalted = true;
    FLeftEdge = true;
}

void TBlockEngine::Reach(int64_t cell)
{
    // Steps start on every cell up to this one, so the tape grew two cells at a time.
    if (cell >= FLength)
        FLength += 2 * ((cell - FLength) / 2 + 1);
}

void TBlockEngine::HandOver(int64_t limit)
{
    FHandedOver = false;
    Sync();
    FHandedOver = true;
    FMachine.Run(limit);
}

void TBlockEngine::Push(std::vector<TRun>& runs, uint32_t block, int64_t count)
{
    if (!runs.empty() && runs.back().Block == block)
        runs.back().Count += count;
    else
        runs.push_back({block, count});
}

void TBlockEngine::Take(std::vector<TRun>& runs, int64_t count)
{
    if ((runs.back().Count -= count) == 0)
        runs.pop_back();
}

const std::string& TBlockEngine::State() const
{
    return FHandedOver ? FMachine.State() : FMachine.StateName(FState);
}
