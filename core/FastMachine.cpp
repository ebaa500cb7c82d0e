/*
 * Runs a tape program by turning state and symbol names into numbers once and then stepping over a
 * compact array of cells. The constructor numbers everything, picks the cell width and fills
 * either a dense table or a hash index with the winning actions. Run chooses the RunCells instance
 * for that width and index; RunCells works on local copies and writes them back when it leaves.
 * Current and StoreInto turn the numbers back into names.
 */
#include "FastMachine.h"

#include "Messages.h"

#include <algorithm>

namespace {

// Gives each new name the next free number, which is also its index in the vector, so that vector
// must not be changed elsewhere while numbering goes on.
class TNumbering {
public:
    explicit TNumbering(std::vector<std::string>& names) : FNames(names) {}

    uint32_t operator()(const std::string& name)
    {
        const auto [at, added] = FIds.try_emplace(name, static_cast<uint32_t>(FNames.size()));
        if (added)
            FNames.push_back(name);
        return at->second;
    }

private:
    std::vector<std::string>& FNames;
    std::unordered_map<std::string, uint32_t> FIds;
};

template <typename Cell> void StoreCells(void* data, const TLineList& tape, TNumbering& symbol)
{
    auto* cells = static_cast<Cell*>(data);
    for (const std::string& cell : tape)
        *cells++ = static_cast<Cell>(symbol(cell));
}

} // namespace

TFastMachine::TFastMachine(const TQuendal& machine, size_t denseLimit)
    : FStartState(machine.StartState), FEndState(machine.EndState), FSteps(machine.Steps),
      FPosition(machine.Position), FHalted(machine.Halted), FLastMoveLeft(machine.LastMoveLeft),
      FLastLine(machine.LastLine), FCurrentBefore(machine.Current)
{
    TNumbering symbol(FSymbols), state(FStates);
    // The blank comes first to get number 0, the value of untouched cells. The symbols that
    // instructions read follow, so all of them lie below FOtherColumn.
    symbol(machine.Blank);
    for (const auto& instruction : machine.Instructions)
        symbol(instruction->ReadSymbol);
    // Symbols numbered from here on are read by no instruction: one column serves them all.
    FOtherColumn = static_cast<uint32_t>(FSymbols.size());

    for (const auto& instruction : machine.Instructions)
        FInstructions.push_back({state(instruction->State), symbol(instruction->ReadSymbol),
                                 symbol(instruction->WriteSymbol), state(instruction->NextState),
                                 instruction->MoveLeft});
    FInstructionLines = machine.InstructionLines;
    // A shorter line list is padded with 0, so RunCells can index it by any instruction.
    FInstructionLines.resize(FInstructions.size(), 0);
    const uint32_t endState = state(machine.EndState);
    const uint32_t current = state(machine.State);
    FLastRead = symbol(machine.LastRead);
    FLastWritten = symbol(machine.LastWritten);

    if (machine.Tape.size() > static_cast<uint64_t>(MaxCells))
        throw TTapeTooLong("tape");
    // The whole tape is numbered before the width is chosen, so StoreCells meets no new symbol and
    // none of its casts cuts a number short.
    for (const std::string& cell : machine.Tape)
        symbol(cell);
    // 256 symbols have the numbers 0 to 255 and fit one byte; a 257th makes every cell two bytes
    // wide.
    FCellBytes = FSymbols.size() <= 0x100 ? 1 : FSymbols.size() <= 0x10000 ? 2 : 4;
    FCellCount = machine.Tape.size();
    FCells.Reserve(std::max<size_t>(FCellCount, 1) * FCellBytes);
    if (FCellBytes == 1)
        StoreCells<uint8_t>(FCells.Data(), machine.Tape, symbol);
    else if (FCellBytes == 2)
        StoreCells<uint16_t>(FCells.Data(), machine.Tape, symbol);
    else
        StoreCells<uint32_t>(FCells.Data(), machine.Tape, symbol);

    const size_t width = size_t(FOtherColumn) + 1;
    // Dividing the limit avoids an overflowing product. The second test keeps each row offset
    // below None, which marks a halt. With the blank and two other symbols read, the width is 4
    // and state 2 starts at offset 8.
    FDense = FStates.size() <= denseLimit / width && FStates.size() * width < None;
    if (FDense) {
        FRowWidth = static_cast<uint32_t>(width);
        FTable.assign(FStates.size() * width, TAction{});
    }
    for (uint32_t i = 0; i < FInstructions.size(); ++i) {
        // FRowWidth stays 1 without a dense table, so Next is then the plain state number.
        const TInstructionIds& ids = FInstructions[i];
        // The end state halts even where an instruction matches; Current still takes that instruction.
        const TAction action{ids.Write, ids.State == endState ? None : ids.Next * FRowWidth,
                             ids.MoveLeft ? -1 : 1, i};
        if (FDense)
            FTable[size_t(ids.State) * width + ids.Read] = action; // a later instruction wins
        else
            FSparse[uint64_t(ids.State) << 32 | ids.Read] = action;
    }
    FRow = current * FRowWidth;
}

void TFastMachine::Run(int64_t limit)
{
    if (FHalted || FSteps >= limit)
        return;
    if (FPosition < 0) {
        // Only a Position set from outside gets here; TQuendal's step fails the same way.
        ++FSteps;
        throw std::out_of_range("Position");
    }
    if (FCellBytes == 1)
        FDense ? RunCells<uint8_t, true>(limit) : RunCells<uint8_t, false>(limit);
    else if (FCellBytes == 2)
        FDense ? RunCells<uint16_t, true>(limit) : RunCells<uint16_t, false>(limit);
    else
        FDense ? RunCells<uint32_t, true>(limit) : RunCells<uint32_t, false>(limit);
}

template <typename Cell, bool Dense> void TFastMachine::RunCells(int64_t limit)
{
    // Its default values mean a halt without a winning instruction, the same as an unfilled entry
    // of the dense table.
    static const TAction noMatch;
    Cell* tape = static_cast<Cell*>(FCells.Data());
    const TAction* const table = FTable.data();
    const uint32_t other = FOtherColumn;
    uint64_t cells = FCellCount;
    int64_t position = FPosition;
    int64_t steps = FSteps;
    uint32_t row = FRow;
    const TAction* executed = nullptr;
    const TAction* halt = nullptr;
    uint32_t haltRead = 0;

    // Only the last executed action is kept during the loop, since each step overwrites what the
    // previous one reported. Without any executed step the earlier report stays.
    const auto store = [&] {
        FSteps = steps;
        FPosition = position;
        FRow = row;
        if (executed) {
            FLastWritten = executed->Write;
            FLastMoveLeft = executed->Move < 0;
            FLastRead = FInstructions[executed->Instruction].Read;
            FCurrentInstruction = executed->Instruction;
            FCurrentMarked = false;
            FLastLine = FInstructionLines[executed->Instruction];
        }
    };

    while (steps < limit) {
        // One unsigned compare catches both a head past the right end and one left of cell 0.
        if (static_cast<uint64_t>(position) >= cells) {
            if (position < 0)
                break;
            try {
                Grow<Cell>(position);
            } catch (...) {
                // The step that needed the new cell is not counted yet, so the stored fields
                // describe the machine just before it.
                store();
                throw;
            }
            // Growing may move the cells, so the pointer and the count are both fetched again.
            tape = static_cast<Cell*>(FCells.Data());
            cells = FCellCount;
        }
        // Counted before the lookup, so a step that finds the halt counts as well.
        ++steps;
        const uint32_t read = tape[position];
        const TAction* action;
        if constexpr (Dense) {
            // With three read symbols, symbol 7 lands in column 3, which no instruction fills, and
            // so halts.
            action = &table[row + std::min(read, other)];
        } else {
            const auto found = FSparse.find(uint64_t(row) << 32 | read);
            action = found == FSparse.end() ? &noMatch : &found->second;
        }
        // A halting step leaves the tape, the state and the head as they are.
        if (action->Next == None) {
            halt = action;
            haltRead = read;
            break;
        }
        tape[position] = static_cast<Cell>(action->Write);
        row = action->Next;
        position += action->Move;
        executed = action;
    }

    store();
    if (halt) {
        FHalted = true;
        FLastRead = haltRead;
        if (halt->Instruction != None)
            FCurrentInstruction = halt->Instruction;
        // Without a match the instruction of the last executed step stays current, and only its
        // state is shown as the end state. This must follow store, which clears the mark.
        FCurrentMarked = halt->Instruction == None;
    } else if (position < 0) {
        // Also reached when the step off the tape was the last one before the limit, so the halt
        // is not left to the next Run.
        FHalted = true;
        if (ShowMessage)
            ShowMessage(msg::LeftEdge);
    }
}

template <typename Cell> void TFastMachine::Grow(int64_t position)
{
    // As TQuendal: the tape then reaches one blank cell beyond the head.
    const uint64_t cells = static_cast<uint64_t>(position) + 2;
    if (cells > static_cast<uint64_t>(MaxCells))
        throw TTapeTooLong("tape");
    // If this throws, the cell count is unchanged. A head at cell 100 of a 100-cell tape asks for
    // 102 cells.
    FCells.Reserve(cells * sizeof(Cell));
    FCellCount = cells; // the new cells are zero, the blank's number
}

uint32_t TFastMachine::Symbol(size_t cell) const
{
    if (FCellBytes == 1)
        return static_cast<const uint8_t*>(FCells.Data())[cell];
    if (FCellBytes == 2)
        return static_cast<const uint16_t*>(FCells.Data())[cell];
    return static_cast<const uint32_t*>(FCells.Data())[cell];
}

const std::string& TFastMachine::Cell(size_t index) const { return FSymbols[Symbol(index)]; }

tqdlInstruction TFastMachine::Current() const
{
    tqdlInstruction current = FCurrentBefore;
    // Names are put together only on request; until an instruction has been taken, the value taken
    // over from the source machine is returned.
    if (FCurrentInstruction != None) {
        const TInstructionIds& ids = FInstructions[FCurrentInstruction];
        current = {FStates[ids.State], FSymbols[ids.Read], FSymbols[ids.Write], ids.MoveLeft, FStates[ids.Next]};
    }
    if (FCurrentMarked)
        current.State = FEndState;
    return current;
}

void TFastMachine::StoreInto(TQuendal& machine) const
{
    machine.Blank = Blank();
    machine.Current = Current();
    machine.State = State();
    machine.Steps = FSteps;
    // The instructions of the target are not written, so it should hold the same program if it is
    // to step on from here.
    machine.Tape.clear();
    machine.Tape.reserve(FCellCount);
    ForEachCell([&](const std::string& cell) { machine.Tape.push_back(cell); });
    machine.Position = FPosition;
    machine.LastRead = LastRead();
    machine.LastWritten = LastWritten();
    machine.LastMoveLeft = FLastMoveLeft;
    machine.StartState = FStartState;
    machine.EndState = FEndState;
    machine.Halted = FHalted;
    machine.LastLine = FLastLine;
}
