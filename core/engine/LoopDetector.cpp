// Engines: proofs that a machine never halts, made while it is stepped.
#include "LoopDetector.h"

#include "Messages.h"
#include "ProofAssert.h"
#include "ProofText.h"

#include <algorithm>

bool TLoopDetector::TSeenCells::Has(int64_t cell) const
{
    return cell >= Origin ? uint64_t(cell - Origin) < Right.size() : uint64_t(Origin - 1 - cell) < Left.size();
}

uint32_t& TLoopDetector::TSeenCells::operator[](int64_t cell)
{
    return cell >= Origin ? Right[size_t(cell - Origin)] : Left[size_t(Origin - 1 - cell)];
}

void TLoopDetector::TSeenCells::Add(int64_t cell, uint32_t symbol)
{
    // Always next to the cells already there.
    if (cell >= Origin)
        Right.push_back(symbol);
    else
        Left.push_back(symbol);
}

TLoopDetector::TLoopDetector(TFastMachine& machine) : FMachine(machine)
{
    FStep = machine.Steps();
    FPosition = machine.Position();
    FState = machine.StateId();
    int64_t cell = 0;
    machine.ForEachSymbol([&](uint32_t symbol) {
        if (symbol != 0)
            FTouched = cell;
        ++cell;
    });
    FSeen.Origin = FPosition;
    FShifts.resize(machine.Program().States.size());
    FCheck.Step = FStep;
    FCheck.Position = FPosition;
    FCheck.State = FState;
    FSegmentLow = FPosition;
    if (FPosition > FTouched) {
        FTouched = FPosition;
        OnRecord();
    }
}

void TLoopDetector::Run(int64_t limit)
{
    while (FFinding.empty() && !FMachine.Halted() && FMachine.Steps() < limit) {
        // Short runs, most of them, need only a short record.
        if (FRecords.size() < Chunk)
            FRecords.resize(std::min(Chunk, std::max<size_t>(64, 2 * FRecords.size())));
        const int64_t start = FMachine.Steps();
        const int64_t startPosition = FMachine.Position();
        FTapeCells = FMachine.TapeSize();
        try {
            FMachine.Run(std::min<int64_t>(limit, start + int64_t(FRecords.size())), FRecords.data());
        } catch (...) {
            // The steps before the failing one are recorded; a proof among them still holds.
            const size_t count = size_t(FMachine.Steps() - start);
            if (!Watch(count))
                throw;
            Rewind(count, start, startPosition);
            if (Confirmed())
                return;
            continue; // stepping on from the proof's step meets the failure again

        }
        const size_t count = size_t(FMachine.Steps() - start);
        if (Watch(count)) {
            Rewind(count, start, startPosition);
            Confirmed();
        }
    }
}

bool TLoopDetector::Confirmed()
{
    TCycleCertificate cycle{FCyclePeriod};
    if (FCyclePeriod > 0 ? CheckCycle(FMachine, cycle) : CheckShift(FMachine, FShift)) {
        FProof = FCyclePeriod > 0 ? CycleProofText(FMachine, cycle) : ShiftProofText(FMachine, FShift);
        return true;
    }
    PROOF_ASSERT(!"a loop found is refuted by its second check");
    FFinding.clear();
    FCyclePeriod = 0;
    Checkpoint(); // the cycle claimed from the last one is not looked for again
    return false;
}

bool TLoopDetector::Watch(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (Step(FRecords[i]))
            return true;
    return false;
}

bool TLoopDetector::Step(const TStepRecord& record)
{
    if (record.Instruction == TFastProgram::None)
        return false; // a halt
    const TFastProgram::TInstructionIds& instruction = FMachine.Program().Instructions[record.Instruction];
    const int64_t cell = FPosition;
    if (uint64_t(cell) >= FTapeCells)
        FTapeCells = uint64_t(cell) + 2; // as the machine grows its tape
    if (!FSeen.Has(cell))
        FSeen.Add(cell, record.Read);
    FSeen[cell] = instruction.Write;
    CheckpointWrite(cell, record.Read, instruction.Write);
    ++FStep;
    FPosition = record.Position;
    FState = instruction.Next;
    FLastInstruction = record.Instruction;
    if (FPosition < 0)
        return false; // left the tape: halted
    FSegmentLow = std::min(FSegmentLow, FPosition);

    // Nothing outside the cells read since the checkpoint has changed.
    if (FState == FCheck.State && FPosition == FCheck.Position && FCheck.Differ == 0) {
        FFinding = msg::FormatAll(msg::EndlessCycle, {std::to_string(FStep - FCheck.Step), std::to_string(FCheck.Step)});
        FCyclePeriod = FStep - FCheck.Step;
        return true;
    }
    if (FPosition > FTouched) {
        FTouched = FPosition;
        if (OnRecord())
            return true;
    }
    if (FStep - FCheck.Step >= FCheck.Span)
        Checkpoint();
    return false;
}

void TLoopDetector::Checkpoint()
{
    FCheck.Step = FStep;
    FCheck.Position = FPosition;
    FCheck.State = FState;
    FCheck.Then.clear();
    FCheck.Now.clear();
    FCheck.Differ = 0;
    FCheck.Span *= 2;
}

void TLoopDetector::CheckpointWrite(int64_t cell, uint32_t read, uint32_t written)
{
    auto& then = FCheck.Then;
    auto& now = FCheck.Now;
    if (then.empty()) {
        FCheck.Low = cell;
        then.push_back(read);
        now.push_back(read);
    } else if (cell < FCheck.Low) {
        FCheck.Low = cell;
        then.push_front(read);
        now.push_front(read);
    } else if (cell >= FCheck.Low + int64_t(then.size())) {
        then.push_back(read);
        now.push_back(read);
    }
    const size_t at = size_t(cell - FCheck.Low);
    FCheck.Differ -= now[at] != then[at];
    now[at] = written;
    FCheck.Differ += now[at] != then[at];
}

int64_t TLoopDetector::LowestSince(size_t record) const
{
    // Minimums rise along the stack, so the first one at or after record is the lowest.
    const auto at = std::lower_bound(FLows.begin(), FLows.end(), record,
                                     [](const std::pair<size_t, int64_t>& low, size_t r) { return low.first < r; });
    return at == FLows.end() ? FPosition : std::min(at->second, FPosition);
}

bool TLoopDetector::OnRecord()
{
    if (FRecordCount > 0) {
        while (!FLows.empty() && FLows.back().second >= FSegmentLow)
            FLows.pop_back();
        FLows.emplace_back(FRecordCount - 1, FSegmentLow);
    }
    const size_t record = FRecordCount++;
    FSegmentLow = FPosition;

    int64_t back = 0; // how far left of such a cell the head went since
    for (auto start = FShifts[FState].rbegin(); start != FShifts[FState].rend(); ++start)
        if (ShiftFrom(*start, back))
            return true;
    KeepStart(record, back);
    if (FLows.size() > FPruneLowsAt)
        PruneLows(record);
    return false;
}

bool TLoopDetector::ShiftFrom(const TShiftStart& start, int64_t& back)
{
    const int64_t lowest = LowestSince(start.Record);
    back = std::max(back, start.Position - lowest);
    if (lowest < start.From)
        return false;
    const int64_t shift = FPosition - start.Position;
    for (int64_t cell = lowest; cell < start.Position; ++cell)
        if (start.Cells[size_t(cell - start.From)] != FSeen[cell + shift])
            return false;
    const int64_t period = FStep - start.Step;
    const std::string every =
        period == 1 ? std::string(msg::EndlessEveryStep) : msg::Format(msg::EndlessEverySteps, std::to_string(period));
    const std::string cells =
        shift == 1 ? std::string(msg::EndlessOneCell) : msg::Format(msg::EndlessCells, std::to_string(shift));
    FFinding = msg::FormatAll(msg::EndlessShift, {FMachine.StateName(FState), std::to_string(start.Step), every, cells});
    FShift = {period, shift, start.Position - lowest};
    return true;
}

void TLoopDetector::KeepStart(size_t record, int64_t back)
{
    // Keep the cells the next stretch will likely read: twice as far back as
    // before, but no more than twice the steps since the last such cell, so
    // copying them costs a few operations a step however many states take turns.
    const int64_t seenLow = FSeen.Origin - int64_t(FSeen.Left.size());
    const int64_t window = std::min({MaxWindow, 2 * back + 16, 2 * (FStep - FLastRecordStep) + 16});
    FLastRecordStep = FStep;
    TShiftStart start;
    start.Step = FStep;
    start.Position = FPosition;
    start.Record = record;
    start.From = std::min(std::max({seenLow, FPosition - window, int64_t(0)}), FPosition);
    start.Cells.reserve(size_t(FPosition - start.From));
    for (int64_t cell = start.From; cell < FPosition; ++cell)
        start.Cells.push_back(FSeen[cell]);
    auto& starts = FShifts[FState];
    if (starts.size() >= size_t(ShiftsPerState))
        starts.erase(starts.begin());
    starts.push_back(std::move(start));
}

void TLoopDetector::PruneLows(size_t record)
{
    // Goes over every state, so it waits until as many lows again have come.
    size_t oldest = record;
    for (const auto& kept : FShifts)
        if (!kept.empty())
            oldest = std::min(oldest, kept.front().Record);
    while (!FLows.empty() && FLows.front().first < oldest)
        FLows.pop_front();
    FPruneLowsAt = std::max<size_t>(4096, 2 * FLows.size() + FShifts.size());
}

void TLoopDetector::Rewind(size_t count, int64_t start, int64_t startPosition)
{
    // Every step after the proof is undone: its cell gets back the symbol it read.
    void* cells = FMachine.ResizeTape(FMachine.TapeSize());
    const int bytes = FMachine.CellBytes();
    for (size_t i = count; i-- > size_t(FStep - start);) {
        const size_t cell = size_t(i == 0 ? startPosition : FRecords[i - 1].Position);
        const uint32_t read = FRecords[i].Read;
        if (bytes == 1)
            static_cast<uint8_t*>(cells)[cell] = uint8_t(read);
        else if (bytes == 2)
            static_cast<uint16_t*>(cells)[cell] = uint16_t(read);
        else
            static_cast<uint32_t*>(cells)[cell] = read;
    }
    FMachine.ResizeTape(FTapeCells);
    TFastMachine::TRunResult run;
    run.State = FState;
    run.Steps = FStep;
    run.Position = FPosition;
    run.LastInstruction = FLastInstruction;
    FMachine.TakeOver(run);
}
