#pragma once

#include "CellBuffer.h"
#include "QuendalImpl.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// The tape would need more cells than a position can address.
class TTapeTooLong : public std::length_error {
public:
    using std::length_error::length_error;
};

// TQuendal for long runs: states and symbols are numbered once, the winning
// instruction for every (state, symbol) is looked up in a table, and a cell is
// one to four bytes. Every field it reports equals what stepping TQuendal from
// the same fields would give.
class TFastMachine {
public:
    static constexpr int64_t MaxCells = INT32_MAX;
    // Larger tables fall back to a hash index, still one lookup per step.
    static constexpr size_t DefaultDenseLimit = size_t(1) << 21;

    // Takes over program, tape, head, counters and status of machine.
    explicit TFastMachine(const TQuendal& machine, size_t denseLimit = DefaultDenseLimit);

    // Called once when the head leaves the tape on the left, as TQuendal does.
    std::function<void(const std::string& message)> ShowMessage;

    // Steps until halted or until Steps() reaches limit. Throws TTapeTooLong or
    // std::bad_alloc when the tape cannot grow.
    void Run(int64_t limit);

    const std::string& State() const { return FStates[FRow / FRowWidth]; }
    int64_t Steps() const { return FSteps; }
    int64_t Position() const { return FPosition; }
    bool Halted() const { return FHalted; }
    const std::string& LastRead() const { return FSymbols[FLastRead]; }
    const std::string& LastWritten() const { return FSymbols[FLastWritten]; }
    bool LastMoveLeft() const { return FLastMoveLeft; }
    int64_t LastLine() const { return FLastLine; }
    const std::string& StartState() const { return FStartState; }
    const std::string& EndState() const { return FEndState; }
    const std::string& Blank() const { return FSymbols[0]; }
    tqdlInstruction Current() const;

    size_t TapeSize() const { return FCellCount; }
    int CellBytes() const { return FCellBytes; }
    bool DenseTable() const { return FDense; }
    const std::string& Cell(size_t index) const;
    template <typename Visit> void ForEachCell(Visit&& visit) const;

    // Writes every field a run changes back into machine, tape included.
    void StoreInto(TQuendal& machine) const;

private:
    static constexpr uint32_t None = UINT32_MAX;

    // What a step does in a (state, symbol) situation; Next == None halts.
    struct TAction {
        uint32_t Write = 0;
        uint32_t Next = None; // row of the next state (its id when sparse)
        int32_t Move = 0;
        uint32_t Instruction = None; // the winning instruction, None if nothing matches
    };
    struct TInstructionIds {
        uint32_t State, Read, Write, Next;
        bool MoveLeft;
    };

    std::vector<std::string> FStates;
    std::vector<std::string> FSymbols; // id 0 is the blank, so fresh zeroed cells are blanks
    std::vector<TInstructionIds> FInstructions;
    std::vector<int64_t> FInstructionLines; // as TQuendal::InstructionLines, one per instruction
    std::string FStartState, FEndState;

    std::vector<TAction> FTable;                     // dense: FRowWidth columns per state
    std::unordered_map<uint64_t, TAction> FSparse;   // otherwise: keyed by state << 32 | symbol
    bool FDense = true;
    uint32_t FRowWidth = 1;
    uint32_t FOtherColumn = 0; // symbols no instruction reads share this column

    TCellBuffer FCells;
    int FCellBytes = 1;
    uint64_t FCellCount = 0;

    uint32_t FRow = 0;
    int64_t FSteps = 0;
    int64_t FPosition = 0;
    bool FHalted = false;
    uint32_t FLastRead = 0, FLastWritten = 0;
    bool FLastMoveLeft = false;
    int64_t FLastLine = 0;
    tqdlInstruction FCurrentBefore; // Current as taken over, until a step replaces it
    uint32_t FCurrentInstruction = None;
    bool FCurrentMarked = false; // Current.State overwritten with EndState by a step without match

    template <typename Cell, bool Dense> void RunCells(int64_t limit);
    template <typename Cell> void Grow(int64_t position);
    uint32_t Symbol(size_t cell) const;
};

template <typename Visit> void TFastMachine::ForEachCell(Visit&& visit) const
{
    const auto each = [&](const auto* cells) {
        for (uint64_t i = 0; i < FCellCount; ++i)
            visit(FSymbols[cells[i]]);
    };
    if (FCellBytes == 1)
        each(static_cast<const uint8_t*>(FCells.Data()));
    else if (FCellBytes == 2)
        each(static_cast<const uint16_t*>(FCells.Data()));
    else
        each(static_cast<const uint32_t*>(FCells.Data()));
}
