// Engines: the step loop of the fast machine, one cell width and table kind at a time, with its
// halts and breakpoints.
#include "FastMachine.h"

#include "Messages.h"

#include <algorithm>
#include <stdexcept>

// Steps a numbered program over a tape of 1, 2 or 4 byte cells until the machine halts or its
// total step count reaches limit. Both Run overloads go through RunWidth, which picks the RunCells
// instance for the cell width and table kind. RunCells steps on local copies and puts them back
// through its store lambda, so the fields are stale while it loops. PassBreakpoint finishes a step
// that a breakpoint stopped, and TakeOver sets the machine to a given run result.
void TFastMachine::Run(int64_t limit) { RunWidth<false>(limit, nullptr); }

// records needs room for limit - FSteps entries, as a halting step writes one too.
void TFastMachine::Run(int64_t limit, TStepRecord* records) { RunWidth<true>(limit, records); }

template <bool Record> void TFastMachine::RunWidth(int64_t limit, TStepRecord* records)
{
    if (FHalted || FSteps >= limit)
        return;
    if (FPosition < 0) {
        // Only a Position set from outside gets here; TQuendal's step fails the same way.
        ++FSteps;
        throw std::out_of_range("Position");
    }
    const bool dense = FProgram->Dense;
    if (FCellBytes == 1)
        dense ? RunCells<uint8_t, true, Record>(limit, records) : RunCells<uint8_t, false, Record>(limit, records);
    else if (FCellBytes == 2)
        dense ? RunCells<uint16_t, true, Record>(limit, records) : RunCells<uint16_t, false, Record>(limit, records);
    else
        dense ? RunCells<uint32_t, true, Record>(limit, records) : RunCells<uint32_t, false, Record>(limit, records);
}

template <typename Cell, bool Dense, bool Record> void TFastMachine::RunCells(int64_t limit, TStepRecord* records)
{
    // Its defaults, Next and Instruction both None, make a sparse miss halt just like an unfilled
    // dense entry.
    static const TAction noMatch;
    const TFastProgram& program = *FProgram;
    Cell* tape = static_cast<Cell*>(FCells.Data());
    const TAction* const table = program.Table.data();
    const uint32_t other = program.OtherColumn;
    uint64_t cells = FCellCount;
    int64_t position = FPosition;
    int64_t steps = FSteps;
    uint32_t row = FRow;
    const TAction* executed = nullptr;
    const TAction* halt = nullptr;
    uint32_t haltRead = 0;

    // Has to run on every way out, a failed Grow included. With no step executed, the last-step
    // fields keep their earlier values.
    const auto store = [&] {
        FSteps = steps;
        FPosition = position;
        FRow = row;
        if (executed) {
            FLastWritten = executed->Write;
            FLastMoveLeft = executed->Move < 0;
            FLastRead = program.Instructions[executed->Instruction].Read;
            FCurrentInstruction = executed->Instruction;
            FCurrentMarked = false;
            FLastLine = program.InstructionLines[executed->Instruction];
        }
    };

    while (steps < limit) {
        // One unsigned compare catches both a head past the right end and one left of cell 0.
        if (static_cast<uint64_t>(position) >= cells) {
            // Leaves before the step is counted. The test after the loop also catches a head that
            // went left on the last allowed step.
            if (position < 0)
                break;
            try {
                Grow<Cell>(position);
            } catch (...) {
                store();
                throw;
            }
            // Grow changes the buffer and FCellCount, so both copies are taken again.
            tape = static_cast<Cell*>(FCells.Data());
            cells = FCellCount;
        }
        ++steps;
        const uint32_t read = tape[position];
        const TAction* action;
        if constexpr (Dense) {
            // row is already state * RowWidth. With OtherColumn 3 and RowWidth 4, state 2 reading
            // symbol 7 gives 8 + 3 = entry 11.
            action = &table[row + std::min(read, other)];
        } else {
            // RowWidth stays 1 for a sparse program, so row is the plain state number the key
            // needs.
            const auto found = program.Sparse.find(uint64_t(row) << 32 | read);
            action = found == program.Sparse.end() ? &noMatch : &found->second;
        }
        // A halting step counts, but leaves cell, head and row alone, which lets PassBreakpoint
        // complete it later.
        if (action->Next == None) {
            if constexpr (Record)
                *records++ = {position, read, None};
            halt = action;
            haltRead = read;
            break;
        }
        tape[position] = static_cast<Cell>(action->Write);
        row = action->Next;
        position += action->Move;
        executed = action;
        if constexpr (Record)
            *records++ = {position, read, action->Instruction};
    }

    // Comes before the halt handling, which overrides the FLastRead and current instruction set
    // here.
    store();
    if (halt) {
        FHalted = true;
        FLastRead = haltRead;
        if (halt->Instruction != None)
            FCurrentInstruction = halt->Instruction;
        FCurrentMarked = halt->Instruction == None;
    } else if (position < 0) {
        FHalted = true;
        if (ShowMessage)
            ShowMessage(msg::LeftEdge);
    }
}

void TFastMachine::Executed(uint32_t instruction)
{
    const TFastProgram::TInstructionIds& ids = FProgram->Instructions[instruction];
    FLastWritten = ids.Write;
    FLastMoveLeft = ids.MoveLeft;
    FLastRead = ids.Read;
    FCurrentInstruction = instruction;
    FCurrentMarked = false;
    FLastLine = FProgram->InstructionLines[instruction];
}

void TFastMachine::HaltOn(uint32_t read, uint32_t instruction)
{
    FHalted = true;
    FLastRead = read;
    if (instruction != None)
        FCurrentInstruction = instruction;
    FCurrentMarked = instruction == None;
}

// The None test must precede the line lookup, which uses FCurrentInstruction as an index.
bool TFastMachine::AtBreakpoint() const
{
    // Every other halt leaves a sign: the end state, a marked Current, no Current, or a head off the tape.
    if (!FHalted || FCurrentInstruction == None || FCurrentMarked || FPosition < 0 || State() == EndState())
        return false;
    return FProgram->BreakLines.contains(FProgram->InstructionLines[FCurrentInstruction]);
}

// FSteps stays as it is, since the run that stopped here already counted this step.
void TFastMachine::PassBreakpoint()
{
    if (!AtBreakpoint())
        return;
    const TFastProgram::TInstructionIds& ids = FProgram->Instructions[FCurrentInstruction];
    SetSymbol(size_t(FPosition), ids.Write);
    Executed(FCurrentInstruction);
    // ids.Next is a state number, unlike TAction::Next, so it is scaled to a row here.
    FRow = ids.Next * FProgram->RowWidth;
    FHalted = false;
    FPosition += ids.MoveLeft ? -1 : 1;
    if (FPosition < 0) {
        FHalted = true;
        if (ShowMessage)
            ShowMessage(msg::LeftEdge);
    }
}

// Leaves the tape alone: the caller puts the cells right, as TLoopDetector::Rewind does
// beforehand.
void TFastMachine::TakeOver(const TRunResult& run)
{
    FRow = run.State * FProgram->RowWidth;
    FSteps = run.Steps;
    FPosition = run.Position;
    if (run.LastInstruction != None)
        Executed(run.LastInstruction);
    if (run.HaltingStep)
        HaltOn(run.HaltRead, run.HaltInstruction);
    // Comes last because run.Halted decides, even after HaltOn has set the flag.
    FHalted = run.Halted;
}

template <typename Cell> void TFastMachine::Grow(int64_t position)
{
    // As TQuendal: the tape then reaches one blank cell beyond the head.
    const uint64_t cells = static_cast<uint64_t>(position) + 2;
    // Checked before anything changes, so a throw leaves tape and count as they were. A head on
    // cell 10 asks for 12 cells; TLoopDetector::Step repeats this + 2 and must agree.
    if (cells > static_cast<uint64_t>(MaxCells))
        throw TTapeTooLong("tape");
    FCells.Reserve(cells * sizeof(Cell));
    FCellCount = cells; // the new cells are zero, the blank's number
}
