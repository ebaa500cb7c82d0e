// Engines: adds blocks of cells and runs of equal blocks to the step loop below it.
#include "BlockEngine.h"

#include <algorithm>
#include <cstring>

namespace {

// A move is worked out for at most this many steps; longer stays inside a block
// are stepped cell by cell, which also catches a machine looping in one block.
constexpr uint32_t MaxMoveSteps = 1 << 14;
// Cells either side of the head an engine that runs takes at first.
constexpr int64_t FirstCells = 1 << 12;

uint64_t Mix(uint64_t value) { return value * 0x9E3779B97F4A7C15ull; }

// Nearest runs first: they are the ones that change, so a difference shows at once.
template <typename TRuns> bool SameRuns(const TRuns& now, const TRuns& then)
{
    return now.size() == then.size() && std::equal(now.rbegin(), now.rend(), then.rbegin());
}

} // namespace

TBlockEngine::TBlockEngine(TFastMachine& machine, int blockLength, int64_t trialWindow)
    : FMachine(machine), FK(blockLength), FOpenCells(blockLength), FScratch(blockLength), FTrialWindow(trialWindow)
{
    FMaxBlock = (TFastMachine::MaxCells - 1 - FK) / FK - 1;
    FBlockIndex.assign(64, 0);
    FMoveTable.resize(1024);
    FBlanks = Intern(std::vector<uint32_t>(FK, 0).data());
    Load();
}

void TBlockEngine::Load()
{
    FState = FMachine.StateId();
    FSteps = FMachine.Steps();
    FHalted = FMachine.Halted();
    const int64_t position = FMachine.Position();
    const auto length = static_cast<int64_t>(FMachine.TapeSize());
    // A halted machine stays as it is; the machine itself fails or refuses as stepping does.
    if (FHalted || position < 0 || position / FK > FMaxBlock) {
        FHandedOver = true;
        return;
    }

    int64_t blocks = (length + FK - 1) / FK;
    const int64_t head = position / FK;
    const int64_t window = FirstTaken();
    FTapeBlocks = blocks;
    FLongestBlock = FMaxBlock;
    const int64_t first = std::max<int64_t>(0, std::min(head, blocks) - window);
    // Beyond the cut the runs end in blanks that stand for cells not taken yet:
    // moves stop at the cut until they are taken.
    if (blocks > head + window + 1)
        blocks = head + window + 1;
    FTakenFirst = first;
    FTakenEnd = blocks;
    FMaxBlock = (blocks < FTapeBlocks ? blocks : FLongestBlock + 1) - first - 1;
    FLength = length - first * FK;
    for (int64_t block = first; block < std::min(head, blocks); ++block)
        Push(FLeft, LoadBlock(block), 1);
    if (head > blocks)
        Push(FLeft, FBlanks, head - blocks);
    FLeftBlocks = head - first;
    Push(FRight, FBlanks, Endless);
    for (int64_t block = blocks - 1; block > head; --block)
        Push(FRight, LoadBlock(block), 1);
    const uint32_t open = LoadBlock(head);
    std::copy_n(FBlockCells.begin() + size_t(open) * FK, FK, FOpenCells.begin());
    FOpenOffset = position % FK;
    FOpen = true;
    Mark(1);
}

int64_t TBlockEngine::FirstTaken() const { return (FTrialWindow > 0 ? FTrialWindow : FirstCells) / FK; }

uint32_t TBlockEngine::LoadBlock(int64_t block)
{
    const auto length = static_cast<int64_t>(FMachine.TapeSize());
    for (int i = 0; i < FK; ++i) {
        const int64_t cell = block * FK + i;
        FScratch[size_t(i)] = cell < length ? FMachine.Symbol(size_t(cell)) : 0;
    }
    // Tapes are mostly runs of equal blocks: the block loaded last is the likely one.
    if (FLastLoaded < FBlockCells.size() / FK &&
        std::equal(FScratch.begin(), FScratch.end(), FBlockCells.begin() + ptrdiff_t(FLastLoaded) * FK))
        return FLastLoaded;
    return FLastLoaded = Intern(FScratch.data());
}

bool TBlockEngine::TakeMoreRight()
{
    // At the cut the head faces only the blanks put beyond it.
    if (RightTaken() || FRight.size() != 1 || FRight.back().Block != FBlanks)
        return false;
    // As many blocks as it has, so a long tape is taken in a few pieces.
    const int64_t end = std::min(FTapeBlocks, FTakenEnd + std::max(FirstTaken(), FTakenEnd - FTakenFirst));
    for (int64_t block = end - 1; block >= FTakenEnd; --block)
        Push(FRight, LoadBlock(block), 1);
    FWork += (end - FTakenEnd) * FK / CellsPerMove;
    FTakenEnd = end;
    FMaxBlock = (end < FTapeBlocks ? end : FLongestBlock + 1) - FTakenFirst - 1;
    return true;
}

bool TBlockEngine::TakeMoreLeft()
{
    if (FTakenFirst == 0)
        return false;
    const int64_t from = std::max<int64_t>(0, FTakenFirst - std::max(FirstTaken(), FTakenEnd - FTakenFirst));
    for (int64_t block = from; block < FTakenFirst; ++block)
        Push(FLeft, LoadBlock(block), 1);
    FWork += (FTakenFirst - from) * FK / CellsPerMove;
    FLeftBlocks = FTakenFirst - from;
    FMaxBlock += FTakenFirst - from;
    FLength += (FTakenFirst - from) * FK;
    FTakenFirst = from;
    return true;
}

uint32_t TBlockEngine::Intern(const uint32_t* cells)
{
    uint64_t hash = 0;
    for (int i = 0; i < FK; ++i)
        hash = Mix(hash ^ cells[i]) + uint64_t(i);
    const size_t mask = FBlockIndex.size() - 1;
    const size_t bytes = sizeof(uint32_t) * FK;
    size_t at = (hash >> 20) & mask;
    for (; FBlockIndex[at]; at = (at + 1) & mask) {
        const uint32_t block = FBlockIndex[at] - 1;
        if (std::memcmp(&FBlockCells[size_t(block) * FK], cells, bytes) == 0)
            return block;
    }
    const auto block = static_cast<uint32_t>(FBlockCells.size() / FK);
    FBlockCells.insert(FBlockCells.end(), cells, cells + FK);
    FBlockIndex[at] = block + 1;
    FWork += 8;
    if (size_t(block + 1) * 2 > FBlockIndex.size()) {
        std::vector<uint32_t> index(FBlockIndex.size() * 2, 0);
        FBlockIndex.swap(index);
        const uint32_t count = block + 1;
        // Reinserting goes through the same probe; the content is already stored.
        for (uint32_t b = 0; b < count; ++b) {
            uint64_t h = 0;
            for (int i = 0; i < FK; ++i)
                h = Mix(h ^ FBlockCells[size_t(b) * FK + i]) + uint64_t(i);
            size_t slot = (h >> 20) & (FBlockIndex.size() - 1);
            while (FBlockIndex[slot])
                slot = (slot + 1) & (FBlockIndex.size() - 1);
            FBlockIndex[slot] = b + 1;
        }
    }
    return block;
}

const TBlockEngine::TMove& TBlockEngine::Find(uint32_t state, uint32_t block, TSide side)
{
    const uint64_t key = uint64_t(block) << 32 | uint64_t(state) << 1 | uint64_t(side);
    size_t mask = FMoveTable.size() - 1;
    size_t at = (Mix(key) >> 24) & mask;
    for (; FMoveTable[at].Key != Empty; at = (at + 1) & mask)
        if (FMoveTable[at].Key == key)
            return FMoveTable[at];

    TMove move = Work(state, block, side);
    move.Key = key;
    if ((FMoveCount + 1) * 2 > FMoveTable.size()) {
        std::vector<TMove> table(FMoveTable.size() * 2);
        table.swap(FMoveTable);
        mask = FMoveTable.size() - 1;
        for (const TMove& old : table)
            if (old.Key != Empty) {
                size_t slot = (Mix(old.Key) >> 24) & mask;
                while (FMoveTable[slot].Key != Empty)
                    slot = (slot + 1) & mask;
                FMoveTable[slot] = old;
            }
        at = (Mix(key) >> 24) & mask;
        while (FMoveTable[at].Key != Empty)
            at = (at + 1) & mask;
    }
    ++FMoveCount;
    FMoveTable[at] = move;
    return FMoveTable[at];
}

TBlockEngine::TMove TBlockEngine::Work(uint32_t state, uint32_t block, TSide side)
{
    std::copy_n(FBlockCells.begin() + size_t(block) * FK, FK, FScratch.begin());
    TMove move;
    int offset = side == TSide::Left ? 0 : FK - 1;
    int highest = offset;
    for (uint32_t steps = 0; steps < MaxMoveSteps; ++steps) {
        const TFastMachine::TAction action = FMachine.Lookup(state, FScratch[size_t(offset)]);
        if (action.Next == TFastMachine::None)
            break;
        FScratch[size_t(offset)] = action.Write;
        state = action.Next;
        highest = std::max(highest, offset);
        offset += action.Move;
        if (offset < 0 || offset >= FK) {
            FWork += steps / 2;
            move.Block = Intern(FScratch.data());
            move.State = state;
            move.Steps = steps + 1;
            move.Last = action.Instruction;
            move.Highest = static_cast<uint16_t>(highest);
            move.Exit = offset < 0 ? TExit::Left : TExit::Right;
            return move;
        }
    }
    FWork += MaxMoveSteps / 2;
    return move;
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

void TBlockEngine::LookForCycle(int64_t limit)
{
    if (FHalted || FHandedOver)
        return;
    // The whole tape, state and head as at the mark: the machine is in a cycle,
    // and whole periods up to the limit end exactly as running them would. No
    // edit since the mark makes that likely; the runs compared make it sure.
    if (FState == FMoveMark.State && FEdits == FMoveMark.Edits && FFacingRight == FMoveMark.FacingRight && FLeftBlocks == FMoveMark.LeftBlocks &&
        FTakenFirst == FMoveMark.TakenFirst && FTakenEnd == FMoveMark.TakenEnd && SameRuns(FLeft, FMoveMark.Left) &&
        SameRuns(FRight, FMoveMark.Right)) {
        const int64_t period = FSteps - FMoveMark.Steps;
        FSteps += (limit - FSteps) / period * period;
        MarkMoves(FMoveMark.Span);
    } else if (FMoveMark.Moves >= FMoveMark.Span) {
        MarkMoves(2 * FMoveMark.Span);
    }
}

void TBlockEngine::MarkMoves(int64_t span)
{
    FMoveMark.Moves = 0;
    FMoveMark.Span = span;
    FMoveMark.Steps = FSteps;
    FMoveMark.Edits = FEdits;
    FMoveMark.State = FState;
    FMoveMark.FacingRight = FFacingRight;
    FMoveMark.LeftBlocks = FLeftBlocks;
    FMoveMark.TakenFirst = FTakenFirst;
    FMoveMark.TakenEnd = FTakenEnd;
    FMoveMark.Left = FLeft;
    FMoveMark.Right = FRight;
}

void TBlockEngine::Mark(int64_t span)
{
    FMark.Steps = FSteps;
    FMark.Span = span;
    FMark.State = FState;
    FMark.Offset = FOpenOffset;
    FMark.Cells = FOpenCells;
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

template <typename Cell> void TBlockEngine::WriteCells(Cell* all) const
{
    Cell* cells = all + Origin();
    const int64_t length = RunCells();
    int64_t at = 0;
    const auto write = [&](uint32_t block, int64_t count) {
        const uint32_t* content = &FBlockCells[size_t(block) * FK];
        for (int64_t i = 0; i < count && at < length; ++i)
            for (int j = 0; j < FK && at < length; ++j)
                cells[at++] = static_cast<Cell>(content[j]);
    };
    for (const TRun& run : FLeft)
        write(run.Block, run.Count);
    if (FOpen)
        for (int j = 0; j < FK && at < length; ++j)
            cells[at++] = static_cast<Cell>(FOpenCells[size_t(j)]);
    for (auto run = FRight.rbegin(); run != FRight.rend() && at < length; ++run)
        write(run->Block, run->Count);
}

TFastMachine::TRunResult TBlockEngine::Fields() const
{
    TFastMachine::TRunResult result = FResult;
    result.State = FState;
    result.Steps = FSteps;
    result.Halted = FHalted;
    const int64_t boundary = FLeftBlocks * FK;
    result.Position = FLeftEdge ? -1 : Origin() + (FOpen ? boundary + FOpenOffset : FFacingRight ? boundary : boundary - 1);
    return result;
}

void TBlockEngine::Sync()
{
    if (FHandedOver || FTrialWindow > 0)
        return;
    const TFastMachine::TRunResult result = Fields();
    void* cells = FMachine.ResizeTape(uint64_t(Origin() + FLength));
    if (FMachine.CellBytes() == 1)
        WriteCells(static_cast<uint8_t*>(cells));
    else if (FMachine.CellBytes() == 2)
        WriteCells(static_cast<uint16_t*>(cells));
    else
        WriteCells(static_cast<uint32_t*>(cells));
    FMachine.TakeOver(result);
}

void TBlockEngine::SyncFields()
{
    if (FHandedOver || FTrialWindow > 0)
        return;
    FMachine.TakeOver(Fields());
}

bool TBlockEngine::ForEachRun(const TTapeRunVisit& visit) const
{
    if (FHandedOver || FTrialWindow > 0)
        return false;
    // The cells not taken are the machine's, as they were.
    const auto machineCells = [&](int64_t from, int64_t to) {
        std::vector<uint32_t> piece;
        for (int64_t cell = from; cell < to; cell += 4096) {
            piece.clear();
            for (int64_t c = cell; c < std::min(to, cell + 4096); ++c)
                piece.push_back(FMachine.Symbol(size_t(c)));
            visit(piece.data(), int(piece.size()), 1);
        }
    };
    machineCells(0, Origin());
    int64_t left = RunCells(); // cells still to visit; the endless blanks end where stepping stopped growing the tape
    const auto give = [&](const uint32_t* cells, int64_t count) {
        const int64_t whole = std::min(count, left / FK);
        if (whole > 0) {
            visit(cells, FK, whole);
            left -= whole * FK;
        }
        if (whole < count && left > 0) {
            const auto part = static_cast<int>(std::min<int64_t>(left, FK));
            visit(cells, part, 1);
            left -= part;
        }
    };
    for (auto run = FLeft.begin(); run != FLeft.end() && left > 0; ++run)
        give(&FBlockCells[size_t(run->Block) * FK], run->Count);
    if (FOpen && left > 0)
        give(FOpenCells.data(), 1);
    for (auto run = FRight.rbegin(); run != FRight.rend() && left > 0; ++run)
        give(&FBlockCells[size_t(run->Block) * FK], run->Count);
    if (!RightTaken())
        machineCells(FTakenEnd * FK, int64_t(FMachine.TapeSize()));
    return true;
}
