#pragma once

#include "LineList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TCanvas;

struct tqdlInstruction {
    std::string State;
    std::string ReadSymbol;
    std::string WriteSymbol;
    bool MoveLeft = false;
    std::string NextState;

    bool operator==(const tqdlInstruction&) const = default;
};

// A single-tape Turing machine over arbitrary string states and symbols.
// Fields are public: the window and the runner read them after every step.
class TQuendal {
public:
    std::string Blank;
    tqdlInstruction Current;
    std::string State;
    int64_t Steps = 0;
    std::vector<std::unique_ptr<tqdlInstruction>> Instructions;
    TLineList Tape;
    int64_t Position = 0;
    std::string LastRead;
    std::string LastWritten;
    bool LastMoveLeft = false;
    std::string StartState;
    std::string EndState;
    bool Halted = false;
    // Whether the program text loaded last marks its end state with "#": only
    // then is a halt in EndState a halt in the end state (HaltReason.h).
    bool EndMarked = false;

    // Beside the machine's own fields: the 1-based program line of each
    // instruction (filled by LoadProgram; 0 where unknown), and the line of the
    // instruction that the last executing step ran, 0 until one has since Reset.
    std::vector<int64_t> InstructionLines;
    int64_t LastLine = 0;

    // Called with the machine's one run-time message (the head left the tape);
    // Step returns only after it has returned, so the owner may show a modal box.
    std::function<void(const std::string& message)> ShowMessage;

    TQuendal() = default;
    ~TQuendal();
    TQuendal(const TQuendal&) = delete;
    TQuendal& operator=(const TQuendal&) = delete;

    void LoadProgram(const TLineList& lines);
    void LoadTape(const TLineList& lines);
    void Reset();
    void Step();
    // Paints the tape picture (see TapePicture.h) on bitmap; changes nothing here.
    void DrawTape(TCanvas& bitmap) const;

private:
    // Index of the winning (last) instruction per (state, symbol), so a step
    // costs the same whatever the size of the table.
    std::unordered_map<std::string, size_t> FIndex;
    size_t FIndexedCount = 0;
    std::string FKey;

    void BuildIndex();
    static constexpr size_t NoInstruction = SIZE_MAX;
    // Index of the instruction for State and LastRead, or NoInstruction.
    size_t FindInstruction();
    int64_t LineOf(size_t instruction) const;
};
