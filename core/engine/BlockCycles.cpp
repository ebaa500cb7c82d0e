// Engines: whole periods skipped where the block engine's configuration, or its open block, comes back
// as it was.
#include "BlockEngine.h"

#include <algorithm>

namespace {

// Nearest runs first: they are the ones that change, so a difference shows at once.
template <typename TRuns> bool SameRuns(const TRuns& now, const TRuns& then)
{
    return now.size() == then.size() && std::equal(now.rbegin(), now.rend(), then.rbegin());
}

} // namespace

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
