// Engines: the fast machine's tape of one to four bytes a cell, taken from and given back to TQuendal.
#include "FastMachine.h"

#include <algorithm>
#include <cstring>

namespace {

// Numbers start at 0, so 256 symbols still fit in one byte (0 to 255) and the 257th makes every
// cell two bytes wide.
int CellBytesFor(size_t symbols) { return symbols <= 0x100 ? 1 : symbols <= 0x10000 ? 2 : 4; }

// Renumbers count cells in place through ids, widening them from From to To
// (never narrower); from the back, so no cell is overwritten before it is read.
template <typename From, typename To> void Renumber(void* data, uint64_t count, const std::vector<uint32_t>& ids)
{
    // Both pointers name the same buffer. Widening two cells from one byte to two writes cell 1 to
    // bytes 2 and 3 first, then cell 0 to bytes 0 and 1. A narrower To would break this, as
    // writing a late cell would hit early ones still unread.
    const auto* from = static_cast<const From*>(data);
    auto* to = static_cast<To*>(data);
    for (uint64_t i = count; i-- > 0;)
        to[i] = static_cast<To>(ids[from[i]]);
}

// The second half of choosing a width pair: TakeCells picks From by the width the cells came in,
// this picks To by the width they need now.
template <typename From> void RenumberFrom(void* data, uint64_t count, const std::vector<uint32_t>& ids, int toBytes)
{
    if (toBytes == 1)
        Renumber<From, uint8_t>(data, count, ids);
    else if (toBytes == 2)
        Renumber<From, uint16_t>(data, count, ids);
    else
        Renumber<From, uint32_t>(data, count, ids);
}

} // namespace

TFastMachine::TFastMachine(const TQuendal& machine, size_t denseLimit)
    : TFastMachine(machine, std::make_shared<const TFastProgram>(machine, denseLimit))
{
}

TFastMachine::TFastMachine(const TQuendal& machine, const std::set<int64_t>& breakLines, size_t denseLimit)
    : TFastMachine(machine, std::make_shared<const TFastProgram>(machine, denseLimit, breakLines))
{
}

// The public constructors that take a TQuendal end here, each with a program built from that same
// machine, so the program's Initial values match the fields copied from it.
TFastMachine::TFastMachine(const TQuendal& machine, std::shared_ptr<const TFastProgram> program)
    : FProgram(std::move(program)), FSteps(machine.Steps),
      FPosition(machine.Position), FHalted(machine.Halted), FLastMoveLeft(machine.LastMoveLeft),
      FLastLine(machine.LastLine)
{
    // The row is the state number times RowWidth, which is why StateId divides.
    FRow = FProgram->InitialRow;
    FLastRead = FProgram->InitialRead;
    FLastWritten = FProgram->InitialWritten;
    if (machine.Tape.size() > static_cast<uint64_t>(MaxCells))
        throw TTapeTooLong("tape");
    // Names the program lacks are numbered on from its symbols in order of first appearance. With
    // 3 program symbols, a tape of x, y, x gives x 3 and y 4. Only a successful insertion adds to
    // FTapeSymbols, so SymbolName finds a name at its number minus the program's count.
    std::unordered_map<std::string, uint32_t> extra;
    for (const std::string& cell : machine.Tape) {
        if (FProgram->SymbolId(cell) == None && extra.try_emplace(cell, uint32_t(SymbolCount())).second)
            FTapeSymbols.push_back(cell);
    }
    // The width can be chosen only now, when the tape's own symbols have been counted too.
    FCellBytes = CellBytesFor(SymbolCount());
    FCellCount = machine.Tape.size();
    FCells.Reserve(std::max<size_t>(FCellCount, 1) * FCellBytes);
    if (FCellBytes == 1)
        StoreTape<uint8_t>(machine.Tape, extra);
    else if (FCellBytes == 2)
        StoreTape<uint16_t>(machine.Tape, extra);
    else
        StoreTape<uint32_t>(machine.Tape, extra);
}

// Steps, position and the halted flag keep their zero defaults, as after a reset.
TFastMachine::TFastMachine(std::shared_ptr<const TFastProgram> program, TTapeCells tape)
    : FProgram(std::move(program))
{
    FRow = FProgram->InitialRow;
    FLastRead = FProgram->InitialRead;
    FLastWritten = FProgram->InitialWritten;
    TakeCells(tape);
}

template <typename Cell>
void TFastMachine::StoreTape(const TLineList& tape, std::unordered_map<std::string, uint32_t>& extra)
{
    auto* cells = static_cast<Cell*>(FCells.Data());
    for (const std::string& cell : tape) {
        // The at call cannot fail: the constructor's first pass put every name unknown to the
        // program into extra.
        const uint32_t known = FProgram->SymbolId(cell);
        *cells++ = static_cast<Cell>(known != None ? known : extra.at(cell));
    }
}

// Uses up tape: its cells hold indexes into Names, and ids maps each index to this machine's
// number. The names and the buffer are moved out, not copied.
void TFastMachine::TakeCells(TTapeCells& tape)
{
    std::vector<uint32_t> ids(tape.Names.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = FProgram->SymbolId(tape.Names[i]);
        if (ids[i] == None) {
            // The number must be taken before the push, which raises SymbolCount.
            ids[i] = static_cast<uint32_t>(SymbolCount());
            FTapeSymbols.push_back(std::move(tape.Names[i]));
        }
    }
    FCellBytes = CellBytesFor(SymbolCount());
    FCellCount = tape.Count;
    FCells = std::move(tape.Cells);
    // The cells are still in their old width and numbering here, so growing the buffer must keep
    // its bytes.
    FCells.Reserve(std::max<size_t>(FCellCount, 1) * FCellBytes);
    if (tape.CellBytes == 1)
        RenumberFrom<uint8_t>(FCells.Data(), FCellCount, ids, FCellBytes);
    else if (tape.CellBytes == 2)
        RenumberFrom<uint16_t>(FCells.Data(), FCellCount, ids, FCellBytes);
    else
        RenumberFrom<uint32_t>(FCells.Data(), FCellCount, ids, FCellBytes);
}


void* TFastMachine::ResizeTape(uint64_t cells)
{
    // Checked before anything changes, so a refused size leaves the tape as it was.
    if (cells > static_cast<uint64_t>(MaxCells))
        throw TTapeTooLong("tape");
    // Shrinking from 10 cells to 6 at two bytes each clears bytes 12 to 19.
    if (cells > FCellCount)
        FCells.Reserve(cells * FCellBytes);
    else // cells past the end stay zero, the blank, as growing expects
        std::memset(static_cast<char*>(FCells.Data()) + cells * FCellBytes, 0, (FCellCount - cells) * FCellBytes);
    FCellCount = cells;
    return FCells.Data();
}

uint32_t TFastMachine::Symbol(size_t cell) const
{
    if (FCellBytes == 1)
        return static_cast<const uint8_t*>(FCells.Data())[cell];
    if (FCellBytes == 2)
        return static_cast<const uint16_t*>(FCells.Data())[cell];
    return static_cast<const uint32_t*>(FCells.Data())[cell];
}

// The symbol must be below SymbolCount, which the cell width was chosen for; a larger one could
// lose its high bits, as 300 would become 44 in one byte.
void TFastMachine::SetSymbol(size_t cell, uint32_t symbol)
{
    if (FCellBytes == 1)
        static_cast<uint8_t*>(FCells.Data())[cell] = static_cast<uint8_t>(symbol);
    else if (FCellBytes == 2)
        static_cast<uint16_t*>(FCells.Data())[cell] = static_cast<uint16_t>(symbol);
    else
        static_cast<uint32_t*>(FCells.Data())[cell] = symbol;
}

// Until an instruction has run, this is the one the program was built with.
tqdlInstruction TFastMachine::Current() const
{
    tqdlInstruction current = FProgram->InitialCurrent;
    if (FCurrentInstruction != None) {
        const TFastProgram::TInstructionIds& ids = FProgram->Instructions[FCurrentInstruction];
        current = {FProgram->States[ids.State], SymbolName(ids.Read), SymbolName(ids.Write), ids.MoveLeft,
                   FProgram->States[ids.Next]};
    }
    // Comes last because it replaces the state from either source and leaves the other fields
    // alone.
    if (FCurrentMarked)
        current.State = FProgram->EndState;
    return current;
}

// While an engine keeps the tape in its own form, its Sync must come first, or old cells are
// stored.
void TFastMachine::StoreInto(TQuendal& machine) const
{
    machine.Blank = Blank();
    machine.Current = Current();
    machine.State = State();
    machine.Steps = FSteps;
    machine.Tape.clear();
    machine.Tape.reserve(FCellCount);
    ForEachCell([&](const std::string& cell) { machine.Tape.push_back(cell); });
    machine.Position = FPosition;
    machine.LastRead = LastRead();
    machine.LastWritten = LastWritten();
    machine.LastMoveLeft = FLastMoveLeft;
    machine.StartState = FProgram->StartState;
    machine.EndState = FProgram->EndState;
    machine.EndMarked = FProgram->EndMarked;
    machine.Halted = FHalted;
    machine.LastLine = FLastLine;
}
