// Engines: the block engine's tape as runs of blocks, taken from the machine as the head comes near
// and written back cell by cell.
#include "BlockEngine.h"

#include <algorithm>
#include <cstring>

namespace {

// Cells either side of the head an engine that runs takes at first.
constexpr int64_t FirstCells = 1 << 12;

} // namespace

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
    ForEachCellRun(FMachine, 0, uint64_t(Origin()), visit);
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
        ForEachCellRun(FMachine, uint64_t(FTakenEnd * FK), FMachine.TapeSize(), visit);
    return true;
}
