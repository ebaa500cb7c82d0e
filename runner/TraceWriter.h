#pragma once

#include "FastMachine.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

// --trace for long runs: the machine records a slice of steps, and their
// lines are formatted in one pass into a large buffer that goes out in large
// writes, with no call into the machine per step.
class TTraceWriter {
public:
    explicit TTraceWriter(std::ostream& out);
    ~TTraceWriter();
    TTraceWriter(const TTraceWriter&) = delete;
    TTraceWriter& operator=(const TTraceWriter&) = delete;

    // The most steps one Run records.
    static constexpr int64_t Slice = int64_t(1) << 16;

    // Runs machine until it halts or Steps() reaches limit (at most Slice steps
    // on), one line per step made, also when the machine throws.
    void Run(TFastMachine& machine, int64_t limit);
    // The line of the machine's last step, from its fields: for a breakpoint's
    // step, which Run leaves out because the machine has not executed it yet.
    void WriteLastStep(const TFastMachine& machine);
    // Hands every line so far to the stream.
    void Flush();

private:
    // A short piece of a line, copied whole; longer pieces take the slow way.
    struct TPiece {
        static constexpr size_t Room = 40;
        char Text[Room];
        uint8_t Size;
    };
    // What a line of a step that ran this instruction shows around the position.
    struct TInstructionText {
        TPiece State; // "\tstate\t"
        TPiece Tail;  // "\tread\twritten\tmove\n"
        bool Short;   // both fit their pieces
    };
    static constexpr uint32_t NotRendered = UINT32_MAX;

    // A number kept in decimal; stepping it by one changes its last digits only,
    // which is how the step number and the head's position move from line to line.
    class TDecimal {
    public:
        void MoveTo(int64_t value)
        {
            char& lastDigit = FDigits[FSize ? FSize - 1 : 0];
            if (value == FValue + 1 && FValue >= 0 && lastDigit != '9')
                ++lastDigit;
            else if (value == FValue - 1 && value >= 0 && lastDigit != '0')
                --lastDigit;
            else
                return Carry(value);
            FValue = value;
        }
        // Copies the digits, and some bytes more, to at; returns the end of the digits.
        char* CopyTo(char* at) const
        {
            std::memcpy(at, FDigits, sizeof FDigits);
            return at + FSize;
        }

    private:
        char FDigits[32] = {};
        size_t FSize = 0;
        int64_t FValue = -1; // not a value yet

        void Carry(int64_t value);
        void Set(int64_t value);
    };

    std::ostream& FOut;
    std::vector<TStepRecord> FRecords;
    std::vector<char> FBuffer;
    size_t FUsed = 0;
    TDecimal FStep, FPosition;
    std::vector<uint32_t> FRenderedIndex; // per instruction, into FRendered
    std::vector<TInstructionText> FRendered;

    void WriteLines(const TFastMachine& machine, int64_t firstStep, size_t count, uint32_t state,
                    uint32_t written, bool left);
    void WriteLine(int64_t step, const std::string& state, int64_t position, const std::string& read,
                   const std::string& written, bool left);
    const TInstructionText& Rendered(const TFastMachine& machine, uint32_t instruction);
};
