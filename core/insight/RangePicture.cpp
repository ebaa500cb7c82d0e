/*
 * Draws a stretch of a run as pixels and tells what one cell held after a given step. DrawRange
 * takes the grid's size in cells from the end machine and the colours from the fresh one, then
 * lets DrawRun replay the run. TRunProbe keeps its engine between questions, so a later step goes
 * on from there, while an earlier one needs Start first.
 */
#include "RangePicture.h"

#include "RunSlices.h"

#include <algorithm>
#include <cassert>

std::optional<TRangePicture> DrawRange(int width, int height, TFastMachine& fresh, const TFastMachine& end,
                                       int64_t first, int64_t last, const std::function<bool()>& stop)
{
    last = std::clamp<int64_t>(last, 0, end.Steps());
    TRangePicture picture{TPictureGrid(width, height, last, CellsReached(end, nullptr), first), {}};
    // The colours follow the tape as it starts, so they are taken before it runs.
    TPictureCanvas canvas(picture.Grid, SymbolColours(fresh));
    if (!DrawRun(canvas, picture.Grid, fresh, TEngineKind::Auto, end, nullptr, stop))
        return std::nullopt;
    picture.Pixels = canvas.Pixels();
    return picture;
}

bool TRunProbe::NeedsFresh(int64_t step) const { return !FEngine || FEngine->Steps() > step; }

void TRunProbe::Start(std::unique_ptr<TFastMachine> fresh)
{
    FEngine.reset();
    FMachine = std::move(fresh);
    FEngine = MakeEngine(*FMachine, TEngineKind::Auto);
}

std::optional<std::string> TRunProbe::SymbolAt(int64_t step, uint64_t cell, const std::function<bool()>& stop)
{
    assert(!NeedsFresh(step));
    TRunSlices slices(int64_t(1) << 16);
    while (FEngine->Steps() < step && !FEngine->Halted()) {
        if (stop && stop())
            return std::nullopt;
        FEngine->Run(slices.Next(FEngine->Steps(), step));
        slices.Ran();
    }
    FEngine->SyncFields();
    // Symbol 0, the blank, stays if no run covers cell.
    uint32_t symbol = 0;
    uint64_t at = 0;
    ForEachTapeRun(*FMachine, FEngine.get(), [&](const uint32_t* cells, int cellCount, int64_t repeat) {
        const uint64_t length = uint64_t(cellCount) * uint64_t(repeat);
        // With a block of 2 cells repeated 3 times from cell 4, cell 7 gives (7 - 4) % 2 = 1, the
        // block's second symbol.
        if (cell >= at && cell - at < length)
            symbol = cells[(cell - at) % uint64_t(cellCount)];
        at += length;
    });
    return FMachine->SymbolName(symbol);
}
