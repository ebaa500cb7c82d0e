// Engines, bottom layer: the program numbered into a table, one lookup per step.
#pragma once

#include "QuendalImpl.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// A machine's program numbered for TFastMachine: states and symbols as
// numbers and the winning instruction for every (state, symbol) in a table.
// Immutable once built, so the tapes of a batch share one. It is built for
// one blank, which is symbol 0, so that fresh zeroed cells are blanks.
struct TFastProgram {
    static constexpr uint32_t None = UINT32_MAX;
    // Larger tables fall back to a hash index, still one lookup per step.
    static constexpr size_t DefaultDenseLimit = size_t(1) << 21;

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

    // Numbers machine's program and blank, and also the state and symbols it
    // stands on now, which a machine built from the program starts from.
    explicit TFastProgram(const TQuendal& machine, size_t denseLimit = DefaultDenseLimit);
    // The same with breakpoints: a situation whose winning instruction lies on
    // one of breakLines (1-based program lines) halts like the end state does,
    // keeping the instruction, so a run stops before executing it and
    // TFastMachine::PassBreakpoint can finish the step.
    TFastProgram(const TQuendal& machine, size_t denseLimit, const std::set<int64_t>& breakLines);

    // The symbol's number, or None if the program does not know it.
    uint32_t SymbolId(const std::string& name) const;

    std::vector<std::string> States;
    std::vector<std::string> Symbols;
    std::unordered_map<std::string, uint32_t> SymbolIds;
    std::vector<TInstructionIds> Instructions;
    std::vector<int64_t> InstructionLines; // as TQuendal::InstructionLines, one per instruction
    std::set<int64_t> BreakLines;
    std::string StartState, EndState;
    bool EndMarked = false; // as TQuendal::EndMarked

    std::vector<TAction> Table;                   // dense: RowWidth columns per state
    std::unordered_map<uint64_t, TAction> Sparse; // otherwise: keyed by state << 32 | symbol
    bool Dense = true;
    uint32_t RowWidth = 1;
    uint32_t OtherColumn = 0; // symbols no instruction reads share this column

    // Where the machine stood when the program was built.
    uint32_t InitialRow = 0;
    uint32_t InitialRead = 0, InitialWritten = 0;
    tqdlInstruction InitialCurrent;
};
