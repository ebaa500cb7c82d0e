// Engines, bottom layer: numbers states and symbols and fills the step table.
#include "FastProgram.h"

namespace {

class TNumbering {
public:
    TNumbering(std::vector<std::string>& names, std::unordered_map<std::string, uint32_t>& ids)
        : FNames(names), FIds(ids)
    {
    }

    uint32_t operator()(const std::string& name)
    {
        const auto [at, added] = FIds.try_emplace(name, static_cast<uint32_t>(FNames.size()));
        if (added)
            FNames.push_back(name);
        return at->second;
    }

private:
    std::vector<std::string>& FNames;
    std::unordered_map<std::string, uint32_t>& FIds;
};

} // namespace

TFastProgram::TFastProgram(const TQuendal& machine, size_t denseLimit) : TFastProgram(machine, denseLimit, {}) {}

TFastProgram::TFastProgram(const TQuendal& machine, size_t denseLimit, const std::set<int64_t>& breakLines)
    : BreakLines(breakLines), StartState(machine.StartState), EndState(machine.EndState), EndMarked(machine.EndMarked),
      InitialCurrent(machine.Current)
{
    std::unordered_map<std::string, uint32_t> stateIds;
    TNumbering symbol(Symbols, SymbolIds), state(States, stateIds);
    symbol(machine.Blank);
    for (const auto& instruction : machine.Instructions)
        symbol(instruction->ReadSymbol);
    // Symbols numbered from here on are read by no instruction: one column serves them all.
    OtherColumn = static_cast<uint32_t>(Symbols.size());

    for (const auto& instruction : machine.Instructions)
        Instructions.push_back({state(instruction->State), symbol(instruction->ReadSymbol),
                                symbol(instruction->WriteSymbol), state(instruction->NextState),
                                instruction->MoveLeft});
    InstructionLines = machine.InstructionLines;
    InstructionLines.resize(Instructions.size(), 0);
    const uint32_t endState = state(machine.EndState);
    const uint32_t current = state(machine.State);
    InitialRead = symbol(machine.LastRead);
    InitialWritten = symbol(machine.LastWritten);

    const size_t width = size_t(OtherColumn) + 1;
    Dense = States.size() <= denseLimit / width && States.size() * width < None;
    if (Dense) {
        RowWidth = static_cast<uint32_t>(width);
        Table.assign(States.size() * width, TAction{});
    }
    for (uint32_t i = 0; i < Instructions.size(); ++i) {
        const TInstructionIds& ids = Instructions[i];
        // The end state halts even where an instruction matches; Current still takes that instruction.
        // A breakpoint halts the same way, but only where its instruction wins.
        const bool halts = ids.State == endState || BreakLines.contains(InstructionLines[i]);
        const TAction action{ids.Write, halts ? None : ids.Next * RowWidth, ids.MoveLeft ? -1 : 1, i};
        if (Dense)
            Table[size_t(ids.State) * width + ids.Read] = action; // a later instruction wins
        else
            Sparse[uint64_t(ids.State) << 32 | ids.Read] = action;
    }
    InitialRow = current * RowWidth;
}

uint32_t TFastProgram::SymbolId(const std::string& name) const
{
    const auto found = SymbolIds.find(name);
    return found == SymbolIds.end() ? None : found->second;
}
