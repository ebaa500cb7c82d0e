/*
 * Takes a machine back one step, either from a record of what the step changed or by running again
 * from the loaded state. BeforeStep and AfterStep fill the records, and StepBack undoes the newest
 * if it belongs to the step just before the machine's. Otherwise BeginReplay rewinds the machine,
 * the fast engine runs ahead, and EndReplay steps the rest, which fills the records again. Begin
 * has to come first, since it sets the state that re-runs start from.
 */
#include "StepHistory.h"

#include "Engine.h"
#include "FastMachine.h"

#include <algorithm>

namespace {

// Makes new instruction objects, so the two machines share none. A field added to TQuendal that a
// run depends on must be added here too. from and to must differ, as to's instructions are cleared
// before from's are read.
void CopyMachine(const TQuendal& from, TQuendal& to)
{
    to.Blank = from.Blank;
    to.Current = from.Current;
    to.State = from.State;
    to.Steps = from.Steps;
    to.Instructions.clear();
    for (const auto& instruction : from.Instructions)
        to.Instructions.push_back(std::make_unique<tqdlInstruction>(*instruction));
    to.Tape = from.Tape;
    to.Position = from.Position;
    to.LastRead = from.LastRead;
    to.LastWritten = from.LastWritten;
    to.LastMoveLeft = from.LastMoveLeft;
    to.StartState = from.StartState;
    to.EndState = from.EndState;
    to.EndMarked = from.EndMarked;
    to.Halted = from.Halted;
    to.InstructionLines = from.InstructionLines;
    to.LastLine = from.LastLine;
}

} // namespace

TStepHistory::TStepHistory(size_t depth) : FDepth(std::max<size_t>(depth, 1)), FLoaded(std::make_unique<TQuendal>()) {}

TStepHistory::~TStepHistory() = default;

void TStepHistory::Begin(const TQuendal& machine)
{
    FRecords.clear();
    CopyMachine(machine, *FLoaded);
}

TStepHistory::TRecord TStepHistory::BeforeStep(const TQuendal& m)
{
    // The values follow TRecord's order of declaration; swapped ones of the same type would still
    // compile.
    TRecord record{m.Current, m.State, m.LastRead, m.LastWritten, m.Steps, m.Position, m.LastLine,
                   m.LastMoveLeft, m.Halted, m.Tape.size(), {}};
    if (m.Position >= 0 && static_cast<uint64_t>(m.Position) < m.Tape.size())
        record.Cell = m.Tape[static_cast<size_t>(m.Position)];
    return record;
}

void TStepHistory::AfterStep(TRecord record, const TQuendal& machine)
{
    if (machine.Steps == record.Steps)
        return; // a halted machine's step changes nothing
    if (!FRecords.empty() && FRecords.back().Steps + 1 != record.Steps)
        FRecords.clear(); // a gap: the records no longer lead back step by step
    FRecords.push_back(std::move(record));
    if (FRecords.size() > FDepth)
        FRecords.pop_front();
}

void TStepHistory::Undo(const TRecord& record, TQuendal& m)
{
    // The tape only grows at its end, and a step writes only the cell under the head.
    m.Tape.resize(record.TapeSize, m.Blank);
    // A head just past the old tape had no cell to restore: the resize has already removed what
    // the step added there.
    if (record.Position >= 0 && static_cast<uint64_t>(record.Position) < record.TapeSize)
        m.Tape[static_cast<size_t>(record.Position)] = record.Cell;
    m.Current = record.Current;
    m.State = record.State;
    m.LastRead = record.LastRead;
    m.LastWritten = record.LastWritten;
    m.Steps = record.Steps;
    m.Position = record.Position;
    m.LastLine = record.LastLine;
    m.LastMoveLeft = record.LastMoveLeft;
    m.Halted = record.Halted;
}

bool TStepHistory::NeedsReplay(const TQuendal& machine) const
{
    // With the machine at step 8, the last record must hold Steps 7.
    return FRecords.empty() || FRecords.back().Steps + 1 != machine.Steps;
}

bool TStepHistory::StepBack(TQuendal& machine)
{
    if (machine.Steps <= FLoaded->Steps)
        return false;
    // Worked out first, because BeginReplay overwrites machine.Steps.
    const int64_t target = machine.Steps - 1;
    if (NeedsReplay(machine)) {
        const int64_t fastTo = BeginReplay(machine, target);
        TFastMachine fast(machine);
        RunEngine(fast, TEngineKind::Auto, fastTo);
        fast.StoreInto(machine);
        EndReplay(machine, target);
    } else {
        Undo(FRecords.back(), machine);
        FRecords.pop_back();
    }
    return true;
}

// The fast engine runs to target - ReplayTail; the rest is stepped one by one
// with records, so that the next steps back are quick.
int64_t TStepHistory::BeginReplay(TQuendal& machine, int64_t target)
{
    FRecords.clear();
    auto show = std::move(machine.ShowMessage);
    CopyMachine(*FLoaded, machine);
    machine.ShowMessage = std::move(show);
    // From a loaded step 0, target 5000 lets the fast engine run to 4000, and target 300 leaves it
    // no step to make.
    return std::max(FLoaded->Steps, target - ReplayTail);
}

void TStepHistory::EndReplay(TQuendal& machine, int64_t target)
{
    FRecords.clear();
    auto show = std::move(machine.ShowMessage); // a step already made once says nothing again
    // Halted is checked too, since a halted machine's Steps no longer rise and the loop would not
    // end.
    while (machine.Steps < target && !machine.Halted) {
        TRecord record = BeforeStep(machine);
        machine.Step();
        AfterStep(std::move(record), machine);
    }
    machine.ShowMessage = std::move(show);
}
