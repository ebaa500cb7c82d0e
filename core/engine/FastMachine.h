// Engines: the exact step loop on the numbered program (FastProgram.h) and a compact tape.
#pragma once

#include "CellBuffer.h"
#include "FastProgram.h"
#include "QuendalImpl.h"
#include "TapeCells.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

// One step as a trace shows it: where the head went, the symbol read and the
// instruction that ran (TFastProgram::None: the step halted the machine).
struct TStepRecord {
    int64_t Position;
    uint32_t Read;
    uint32_t Instruction;
};

// TQuendal for long runs: a numbered program (TFastProgram, shared between
// the tapes of a batch) and a tape of one to four bytes a cell. Every field it
// reports equals what stepping TQuendal from the same fields would give.
class TFastMachine {
public:
    static constexpr int64_t MaxCells = MaxTapeCells;
    static constexpr size_t DefaultDenseLimit = TFastProgram::DefaultDenseLimit;

    // Takes over program, tape, head, counters and status of machine.
    explicit TFastMachine(const TQuendal& machine, size_t denseLimit = DefaultDenseLimit);
    // The same with breakpoints (1-based program lines, see TFastProgram): every
    // engine halts on a step that finds one, before executing it.
    TFastMachine(const TQuendal& machine, const std::set<int64_t>& breakLines, size_t denseLimit = DefaultDenseLimit);
    // A machine as TQuendal stands after LoadProgram, LoadTape and Reset, without
    // the tape ever being a list of strings. program must be built for tape.Blank().
    TFastMachine(std::shared_ptr<const TFastProgram> program, TTapeCells tape);

    // Called once when the head leaves the tape on the left, as TQuendal does.
    std::function<void(const std::string& message)> ShowMessage;

    // Steps until halted or until Steps() reaches limit. Throws TTapeTooLong or
    // std::bad_alloc when the tape cannot grow.
    void Run(int64_t limit);
    // The same, recording every step made into records, which must have room
    // for limit - Steps() of them; Steps() tells afterwards how many were made.
    void Run(int64_t limit, TStepRecord* records);

    const std::string& State() const { return FProgram->States[StateId()]; }
    int64_t Steps() const { return FSteps; }
    int64_t Position() const { return FPosition; }
    bool Halted() const { return FHalted; }
    const std::string& LastRead() const { return SymbolName(FLastRead); }
    const std::string& LastWritten() const { return SymbolName(FLastWritten); }
    bool LastMoveLeft() const { return FLastMoveLeft; }
    int64_t LastLine() const { return FLastLine; }
    const std::string& StartState() const { return FProgram->StartState; }
    const std::string& EndState() const { return FProgram->EndState; }
    bool EndMarked() const { return FProgram->EndMarked; }
    const std::string& Blank() const { return FProgram->Symbols[0]; }
    tqdlInstruction Current() const;

    // The numbered view: symbols the program knows come first, then those
    // only the tape has.
    const TFastProgram& Program() const { return *FProgram; }
    uint32_t StateId() const { return FRow / FProgram->RowWidth; }
    uint32_t LastWrittenId() const { return FLastWritten; }
    size_t SymbolCount() const { return FProgram->Symbols.size() + FTapeSymbols.size(); }
    const std::string& SymbolName(uint32_t id) const
    {
        const size_t known = FProgram->Symbols.size();
        return id < known ? FProgram->Symbols[id] : FTapeSymbols[id - known];
    }
    uint32_t Symbol(size_t cell) const;

    size_t TapeSize() const { return FCellCount; }
    int CellBytes() const { return FCellBytes; }
    bool DenseTable() const { return FProgram->Dense; }
    const std::string& Cell(size_t index) const { return SymbolName(Symbol(index)); }
    template <typename Visit> void ForEachCell(Visit&& visit) const;
    // Visits every cell's symbol number, in order.
    template <typename Visit> void ForEachSymbol(Visit&& visit) const;
    // Cells [from, to) as stretches of one symbol, each as long as it goes: visit(symbol, count).
    template <typename Visit> void ForEachSymbolRun(uint64_t from, uint64_t to, Visit&& visit) const;

    // Halted by a step that found a breakpoint's instruction, which has not run yet.
    bool AtBreakpoint() const;
    // Runs that instruction, so every field and the tape are what stepping gives
    // after that step: not halted unless the head left the tape (ShowMessage).
    void PassBreakpoint();

    // Writes every field a run changes back into machine, tape included.
    void StoreInto(TQuendal& machine) const;

    // For engines that run on their own copy of the tape (Engine.h).
    using TAction = TFastProgram::TAction;
    static constexpr uint32_t None = TFastProgram::None;
    // What the state with this number does on the symbol with this number; Next is a state number.
    TAction Lookup(uint32_t state, uint32_t symbol) const;
    const std::string& StateName(uint32_t state) const { return FProgram->States[state]; }

    // The fields an engine's run ends with; its tape comes back through ResizeTape.
    struct TRunResult {
        uint32_t State = 0;
        int64_t Steps = 0, Position = 0;
        uint32_t LastInstruction = None; // executed last, None if the run executed none
        bool Halted = false;
        bool HaltingStep = false;        // halted by a step that found no instruction, the end state or a breakpoint
        uint32_t HaltRead = 0;           // that step's symbol
        uint32_t HaltInstruction = None; // and its matching instruction, if any
    };
    void TakeOver(const TRunResult& run);
    // Makes the tape cells long (new cells blank) and returns its cells, CellBytes() each.
    void* ResizeTape(uint64_t cells);

private:
    TFastMachine(const TQuendal& machine, std::shared_ptr<const TFastProgram> program);

    std::shared_ptr<const TFastProgram> FProgram;
    std::vector<std::string> FTapeSymbols; // numbered after the program's symbols

    TCellBuffer FCells;
    int FCellBytes = 1;
    uint64_t FCellCount = 0;
    // Calls use with the cells as an array of their width.
    template <typename Use> void WithCells(Use&& use) const;

    uint32_t FRow = 0;
    int64_t FSteps = 0;
    int64_t FPosition = 0;
    bool FHalted = false;
    uint32_t FLastRead = 0, FLastWritten = 0;
    bool FLastMoveLeft = false;
    int64_t FLastLine = 0;
    uint32_t FCurrentInstruction = None;
    bool FCurrentMarked = false; // Current.State overwritten with EndState by a step without match

    void TakeCells(TTapeCells& tape);
    template <typename Cell> void StoreTape(const TLineList& tape, std::unordered_map<std::string, uint32_t>& extra);
    template <bool Record> void RunWidth(int64_t limit, TStepRecord* records);
    template <typename Cell, bool Dense, bool Record> void RunCells(int64_t limit, TStepRecord* records);
    template <typename Cell> void Grow(int64_t position);
    void Executed(uint32_t instruction);
    void HaltOn(uint32_t read, uint32_t instruction);
    void SetSymbol(size_t cell, uint32_t symbol);
};

inline TFastMachine::TAction TFastMachine::Lookup(uint32_t state, uint32_t symbol) const
{
    const TFastProgram& program = *FProgram;
    TAction action;
    if (program.Dense) {
        action = program.Table[size_t(state) * program.RowWidth + std::min(symbol, program.OtherColumn)];
    } else {
        const auto found = program.Sparse.find(uint64_t(state) << 32 | symbol);
        if (found != program.Sparse.end())
            action = found->second;
    }
    if (action.Next != None)
        action.Next /= program.RowWidth;
    return action;
}

template <typename Use> void TFastMachine::WithCells(Use&& use) const
{
    if (FCellBytes == 1)
        use(static_cast<const uint8_t*>(FCells.Data()));
    else if (FCellBytes == 2)
        use(static_cast<const uint16_t*>(FCells.Data()));
    else
        use(static_cast<const uint32_t*>(FCells.Data()));
}

template <typename Visit> void TFastMachine::ForEachSymbol(Visit&& visit) const
{
    WithCells([&](const auto* cells) {
        for (uint64_t i = 0; i < FCellCount; ++i)
            visit(uint32_t(cells[i]));
    });
}

template <typename Visit> void TFastMachine::ForEachSymbolRun(uint64_t from, uint64_t to, Visit&& visit) const
{
    to = std::min(to, uint64_t(FCellCount));
    WithCells([&](const auto* cells) {
        using TCell = std::remove_cv_t<std::remove_pointer_t<decltype(cells)>>;
        // The same cell eight bytes at a time: a tape padded out has blanks by the thousand.
        constexpr uint64_t Ones = sizeof(TCell) == 1 ? 0x0101010101010101 : sizeof(TCell) == 2 ? 0x0001000100010001 : 0x0000000100000001;
        constexpr uint64_t PerWord = 8 / sizeof(TCell);
        for (uint64_t at = from; at < to;) {
            const TCell symbol = cells[at];
            const uint64_t pattern = Ones * symbol;
            uint64_t end = at + 1;
            for (uint64_t word = 0; end + PerWord <= to; end += PerWord) {
                std::memcpy(&word, cells + end, sizeof word);
                if (word != pattern)
                    break;
            }
            while (end < to && cells[end] == symbol)
                ++end;
            visit(uint32_t(symbol), end - at);
            at = end;
        }
    });
}

template <typename Visit> void TFastMachine::ForEachCell(Visit&& visit) const
{
    ForEachSymbol([&](uint32_t symbol) { visit(SymbolName(symbol)); });
}
