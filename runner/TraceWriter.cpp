#include "TraceWriter.h"

#include "RunnerMessages.h"

#include <cstring>
#include <string_view>

namespace {

constexpr size_t BufferSize = size_t(1) << 20;

// Two digits at a time, as std::to_chars does, without its checks per call.
char* AppendDecimal(char* at, int64_t value)
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    uint64_t rest = static_cast<uint64_t>(value);
    if (value < 0) {
        *at++ = '-';
        rest = 0 - rest;
    }
    char digits[20];
    char* first = digits + sizeof digits;
    while (rest >= 100) {
        first -= 2;
        std::memcpy(first, pairs + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (rest >= 10) {
        first -= 2;
        std::memcpy(first, pairs + 2 * rest, 2);
    } else {
        *--first = static_cast<char>('0' + rest);
    }
    const size_t length = static_cast<size_t>(digits + sizeof digits - first);
    std::memcpy(at, first, length);
    return at + length;
}

char* Append(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

} // namespace

TTraceWriter::TTraceWriter(std::ostream& out) : FOut(out), FRecords(Slice), FBuffer(BufferSize) {}

TTraceWriter::~TTraceWriter() { Flush(); }

void TTraceWriter::Run(TFastMachine& machine, int64_t limit)
{
    const int64_t before = machine.Steps();
    limit = std::min(limit, before + Slice);
    // What a halting step leaves as it was.
    const uint32_t state = machine.StateId();
    const uint32_t written = machine.LastWrittenId();
    const bool left = machine.LastMoveLeft();
    try {
        machine.Run(limit, FRecords.data());
    } catch (...) {
        WriteLines(machine, before + 1, size_t(machine.Steps() - before), state, written, left);
        throw;
    }
    WriteLines(machine, before + 1, size_t(machine.Steps() - before), state, written, left);
}

void TTraceWriter::WriteLines(const TFastMachine& machine, int64_t firstStep, size_t count, uint32_t state,
                              uint32_t written, bool left)
{
    const TFastProgram& program = machine.Program();
    const std::string_view moves[2] = {runmsg::MoveRight, runmsg::MoveLeft};
    for (size_t i = 0; i < count; ++i) {
        const TStepRecord& record = FRecords[i];
        if (record.Instruction != TFastProgram::None) {
            const TFastProgram::TInstructionIds& ids = program.Instructions[record.Instruction];
            state = ids.Next;
            written = ids.Write;
            left = ids.MoveLeft;
        }
        const std::string& stateName = program.States[state];
        const std::string& readName = machine.SymbolName(record.Read);
        const std::string& writtenName = machine.SymbolName(written);
        const size_t longest = 2 * 21 + 6 + 6 + stateName.size() + readName.size() + writtenName.size();
        if (FBuffer.size() - FUsed < longest) {
            Flush();
            if (FBuffer.size() < longest)
                FBuffer.resize(longest);
        }
        char* at = FBuffer.data() + FUsed;
        at = AppendDecimal(at, firstStep + int64_t(i));
        *at++ = '\t';
        at = Append(at, stateName);
        *at++ = '\t';
        at = AppendDecimal(at, record.Position);
        *at++ = '\t';
        at = Append(at, readName);
        *at++ = '\t';
        at = Append(at, writtenName);
        *at++ = '\t';
        at = Append(at, moves[left]);
        *at++ = '\n';
        FUsed = static_cast<size_t>(at - FBuffer.data());
    }
}

void TTraceWriter::Flush()
{
    if (FUsed)
        FOut.write(FBuffer.data(), static_cast<std::streamsize>(FUsed));
    FUsed = 0;
}
