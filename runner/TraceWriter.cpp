/*
 * Turns the records of a slice of machine steps into tab-separated text lines and collects them in
 * one buffer before writing. Run has the machine fill FRecords and WriteLines formats them,
 * joining two running decimals with per-instruction text that Rendered prepares once. Halting
 * steps and steps whose names are too long for a piece go through WriteLine, which builds the line
 * from its parts. Both paths append at FUsed in FBuffer, and Flush passes the bytes to the stream
 * and starts the buffer over. Lines stay in the buffer until it runs short of room, Flush is
 * called or the writer is destroyed.
 */
#include "TraceWriter.h"

#include "RunnerMessages.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t BufferSize = size_t(1) << 20;
// Room for a line made of short pieces, whole pieces copied: two numbers and two pieces.
constexpr size_t ShortLineRoom = 2 * 32 + 2 * 40;

// Two digits at a time, straight into place, as std::to_chars does without its checks.
char* AppendDecimal(char* at, int64_t value)
{
    // Entry n of the table is the two characters at 2 * n, so 47 is found at offset 94.
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    uint64_t rest = static_cast<uint64_t>(value);
    if (value < 0) {
        *at++ = '-';
        // Negating as unsigned also works for the smallest int64_t, whose positive value does not
        // fit an int64_t.
        rest = 0 - rest;
    }
    // Counting the digits first gives the end, and the number is then filled in backwards: 12345
    // has length 5, gets 45 and 23 as pairs, and the 1 left over goes into first[-1].
    size_t length = 1;
    for (uint64_t bigger = rest; bigger >= 10; bigger /= 10)
        ++length;
    char* const end = at + length;
    char* first = end;
    while (rest >= 100) {
        first -= 2;
        std::memcpy(first, pairs + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (rest >= 10)
        std::memcpy(first - 2, pairs + 2 * rest, 2);
    else
        first[-1] = static_cast<char>('0' + rest);
    return end;
}

char* Append(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

std::string_view MoveWord(bool left) { return left ? runmsg::MoveLeft : runmsg::MoveRight; }

// Fills piece with the parts joined; false if they do not fit.
bool Fill(auto& piece, std::initializer_list<std::string_view> parts)
{
    size_t size = 0;
    for (const std::string_view part : parts) {
        // Checked before each copy, so Text is not overrun; a total of exactly 40 still fits.
        // After false, Size is not set and the piece must not be used.
        if (size + part.size() > sizeof piece.Text)
            return false;
        std::memcpy(piece.Text + size, part.data(), part.size());
        size += part.size();
    }
    piece.Size = static_cast<uint8_t>(size);
    return true;
}

} // namespace

TTraceWriter::TTraceWriter(std::ostream& out) : FOut(out), FRecords(Slice), FBuffer(BufferSize) {}

// Lines still in the buffer would be lost without this, so the stream has to outlive the writer.
TTraceWriter::~TTraceWriter() { Flush(); }

void TTraceWriter::Run(TFastMachine& machine, int64_t limit)
{
    const int64_t before = machine.Steps();
    // FRecords has room for Slice records, so a longer limit is cut and the caller has to call
    // again: from step 100, a limit of 1000000 becomes 65636.
    limit = std::min(limit, before + Slice);
    // What a halting step leaves as it was.
    const uint32_t state = machine.StateId();
    const uint32_t written = machine.LastWrittenId();
    const bool left = machine.LastMoveLeft();
    try {
        machine.Run(limit, FRecords.data());
    } catch (...) {
        // Steps made before the exception still get their lines, and then it goes on to the
        // caller.
        WriteLines(machine, before + 1, size_t(machine.Steps() - before), state, written, left);
        throw;
    }
    // At a breakpoint Steps() already counts the step that has not been executed, so one line
    // fewer is due: from 10 to 15 gives 4 lines, for steps 11 to 14.
    const int64_t lines = machine.Steps() - before - (machine.AtBreakpoint() ? 1 : 0);
    WriteLines(machine, before + 1, size_t(lines), state, written, left);
}

void TTraceWriter::WriteLastStep(const TFastMachine& machine)
{
    WriteLine(machine.Steps(), machine.State(), machine.Position(), machine.LastRead(), machine.LastWritten(),
              machine.LastMoveLeft());
}

void TTraceWriter::WriteLines(const TFastMachine& machine, int64_t firstStep, size_t count, uint32_t state,
                              uint32_t written, bool left)
{
    const TFastProgram& program = machine.Program();
    // One index entry per instruction, NotRendered at first; text is added to FRendered as
    // instructions turn up in a trace.
    if (FRenderedIndex.size() != program.Instructions.size()) {
        FRenderedIndex.assign(program.Instructions.size(), NotRendered);
        FRendered.clear();
    }
    // Locals, so that the compiler keeps them in registers although the line's bytes may alias anything.
    TDecimal stepText = FStep, positionText = FPosition;
    char* at = FBuffer.data() + FUsed;
    // WriteLine and Flush work on FUsed, and WriteLine may resize FBuffer, so the local position
    // is stored before the call and taken afresh after it; a pointer kept across the call could
    // dangle.
    const auto slowly = [&](const auto& write) {
        FUsed = static_cast<size_t>(at - FBuffer.data());
        write();
        at = FBuffer.data() + FUsed;
    };
    uint32_t last = TFastProgram::None; // the instruction of the step before
    for (size_t i = 0; i < count; ++i) {
        const TStepRecord& record = FRecords[i];
        const int64_t step = firstStep + int64_t(i);
        if (record.Instruction == TFastProgram::None) {
            // A halting step: state, written symbol and move stay as they were.
            if (last != TFastProgram::None) {
                // An earlier step of this slice decides what stays. When the halting step is the
                // slice's first, last is None and the values that Run took before the machine
                // moved are used.
                state = program.Instructions[last].Next;
                written = program.Instructions[last].Write;
                left = program.Instructions[last].MoveLeft;
            }
            slowly([&] {
                WriteLine(step, program.States[state], record.Position, machine.SymbolName(record.Read),
                          machine.SymbolName(written), left);
            });
            continue;
        }
        last = record.Instruction;
        const uint32_t index = FRenderedIndex[record.Instruction];
        // The reference points into FRendered, which may move when a new instruction is rendered,
        // so it must not be kept beyond this pass of the loop.
        const TInstructionText& text = index != NotRendered ? FRendered[index] : Rendered(machine, record.Instruction);
        if (!text.Short) {
            const TFastProgram::TInstructionIds& ids = program.Instructions[record.Instruction];
            slowly([&] {
                WriteLine(step, program.States[ids.Next], record.Position, machine.SymbolName(ids.Read),
                          machine.SymbolName(ids.Write), ids.MoveLeft);
            });
            continue;
        }
        // The copies below write 32, 40, 32 and 40 bytes whatever the real lengths, so 144 must be
        // free. Each piece overwrites the surplus of the one before, and the surplus of the last
        // lies past at, where the next line starts.
        if (static_cast<size_t>(FBuffer.data() + FBuffer.size() - at) < ShortLineRoom)
            slowly([&] { Flush(); });
        stepText.MoveTo(step);
        positionText.MoveTo(record.Position);
        at = stepText.CopyTo(at);
        std::memcpy(at, text.State.Text, sizeof text.State.Text);
        at += text.State.Size;
        at = positionText.CopyTo(at);
        std::memcpy(at, text.Tail.Text, sizeof text.Tail.Text);
        at += text.Tail.Size;
    }
    // The position and both decimals go back into the members, so that the next slice can continue
    // from the last numbers by a step of one.
    FUsed = static_cast<size_t>(at - FBuffer.data());
    FStep = stepText;
    FPosition = positionText;
}

void TTraceWriter::WriteLine(int64_t step, const std::string& state, int64_t position, const std::string& read,
                             const std::string& written, bool left)
{
    // An upper bound: a number takes at most 20 characters with its sign, five tabs and the
    // newline make 6, and the other 6 is for the move word.
    const size_t longest = 2 * 21 + 6 + 6 + state.size() + read.size() + written.size();
    if (FBuffer.size() - FUsed < longest) {
        // Flushing comes first, since it frees the whole buffer; the buffer grows just for a line
        // longer than that.
        Flush();
        if (FBuffer.size() < longest)
            FBuffer.resize(longest);
    }
    char* at = FBuffer.data() + FUsed;
    at = AppendDecimal(at, step);
    *at++ = '\t';
    at = Append(at, state);
    *at++ = '\t';
    at = AppendDecimal(at, position);
    *at++ = '\t';
    at = Append(at, read);
    *at++ = '\t';
    at = Append(at, written);
    *at++ = '\t';
    at = Append(at, MoveWord(left));
    *at++ = '\n';
    FUsed = static_cast<size_t>(at - FBuffer.data());
}

const TTraceWriter::TInstructionText& TTraceWriter::Rendered(const TFastMachine& machine, uint32_t instruction)
{
    uint32_t& index = FRenderedIndex[instruction];
    if (index == NotRendered) {
        const TFastProgram::TInstructionIds& ids = machine.Program().Instructions[instruction];
        TInstructionText text{};
        // Next is the state after the step, which is what a line shows. If either piece does not
        // fit, Short is false and the entry is still stored, so the attempt is not repeated.
        text.Short = Fill(text.State, {"\t", machine.Program().States[ids.Next], "\t"}) &&
                     Fill(text.Tail, {"\t", machine.SymbolName(ids.Read), "\t", machine.SymbolName(ids.Write), "\t",
                                      MoveWord(ids.MoveLeft), "\n"});
        index = static_cast<uint32_t>(FRendered.size());
        FRendered.push_back(text);
    }
    return FRendered[index];
}

void TTraceWriter::TDecimal::Carry(int64_t value)
{
    // Counting up, trailing nines become zeros and the digit before them grows: 1299 becomes 1300.
    // With nines throughout, as in 999, the zeros shift right and a 1 goes in front, giving 1000.
    if (value == FValue + 1 && FValue >= 0) {
        size_t digit = FSize;
        while (digit > 0 && FDigits[digit - 1] == '9')
            FDigits[--digit] = '0';
        if (digit > 0) {
            ++FDigits[digit - 1];
        } else {
            std::memmove(FDigits + 1, FDigits, FSize++);
            FDigits[0] = '1';
        }
    } else if (value == FValue - 1 && value >= 0) {
        // With value >= 0, FValue is at least 1, so some digit is not zero and the loop stops.
        // 1000 turns into 0999, and the leading zero is dropped to give 999.
        size_t digit = FSize;
        while (FDigits[digit - 1] == '0')
            FDigits[--digit] = '9';
        --FDigits[digit - 1];
        if (FDigits[0] == '0' && FSize > 1)
            std::memmove(FDigits, FDigits + 1, --FSize);
    } else {
        // Jumps, negative numbers and the first value, for which FValue is still -1, are written
        // out in full.
        Set(value);
        return;
    }
    FValue = value;
}

void TTraceWriter::TDecimal::Set(int64_t value)
{
    // Sign and digits take at most 20 of the 32 bytes; whatever a longer number left behind is cut
    // off by FSize.
    FSize = static_cast<size_t>(AppendDecimal(FDigits, value) - FDigits);
    FValue = value;
}

void TTraceWriter::Flush()
{
    // An empty buffer causes no write. The stream's own buffer is not flushed here.
    if (FUsed)
        FOut.write(FBuffer.data(), static_cast<std::streamsize>(FUsed));
    FUsed = 0;
}
