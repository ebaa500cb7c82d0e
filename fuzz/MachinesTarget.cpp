#include "FuzzSupport.h"

#include "FastMachine.h"
#include "TextFile.h"

#include <algorithm>

using namespace fuzz;

namespace {

// Enough for growth, the left edge, loops and halts; small enough for many runs a second.
constexpr int64_t MaxSteps = 2000;
// Each slice compares every cell, so an input gets this many slices before the last one.
constexpr int MaxSlices = 64;

struct TMessages {
    int count = 0;
    std::function<void(const std::string&)> Counter()
    {
        return [this](const std::string&) { ++count; };
    }
};

std::string Shown(const tqdlInstruction& i)
{
    return fuzz::Shown(i.State) + " " + fuzz::Shown(i.ReadSymbol) + " " + fuzz::Shown(i.WriteSymbol) +
           (i.MoveLeft ? " left " : " right ") + fuzz::Shown(i.NextState);
}

void CheckSameMachine(const TQuendal& stepped, const TQuendal& other, const std::string& what)
{
    CheckEqual(other.State, stepped.State, what + ": State");
    CheckEqual(other.Steps, stepped.Steps, what + ": Steps");
    CheckEqual(other.Position, stepped.Position, what + ": Position");
    CheckEqual(other.Halted, stepped.Halted, what + ": Halted");
    CheckEqual(other.LastRead, stepped.LastRead, what + ": LastRead");
    CheckEqual(other.LastWritten, stepped.LastWritten, what + ": LastWritten");
    CheckEqual(other.LastMoveLeft, stepped.LastMoveLeft, what + ": LastMoveLeft");
    CheckEqual(other.LastLine, stepped.LastLine, what + ": LastLine");
    CheckEqual(other.StartState, stepped.StartState, what + ": StartState");
    CheckEqual(other.EndState, stepped.EndState, what + ": EndState");
    CheckEqual(other.Blank, stepped.Blank, what + ": Blank");
    CheckEqual(Shown(other.Current), Shown(stepped.Current), what + ": Current");
    CheckEqual(other.Tape.size(), stepped.Tape.size(), what + ": tape length");
    for (size_t i = 0; i < stepped.Tape.size(); ++i)
        CheckEqual(other.Tape[i], stepped.Tape[i], what + ": cell " + std::to_string(i));
}

void CheckFastMachine(const TQuendal& stepped, const TFastMachine& fast)
{
    CheckEqual(fast.State(), stepped.State, "fast State");
    CheckEqual(fast.Steps(), stepped.Steps, "fast Steps");
    CheckEqual(fast.Position(), stepped.Position, "fast Position");
    CheckEqual(fast.Halted(), stepped.Halted, "fast Halted");
    CheckEqual(fast.LastRead(), stepped.LastRead, "fast LastRead");
    CheckEqual(fast.LastWritten(), stepped.LastWritten, "fast LastWritten");
    CheckEqual(fast.LastMoveLeft(), stepped.LastMoveLeft, "fast LastMoveLeft");
    CheckEqual(fast.LastLine(), stepped.LastLine, "fast LastLine");
    CheckEqual(fast.StartState(), stepped.StartState, "fast StartState");
    CheckEqual(fast.EndState(), stepped.EndState, "fast EndState");
    CheckEqual(fast.Blank(), stepped.Blank, "fast Blank");
    CheckEqual(Shown(fast.Current()), Shown(stepped.Current), "fast Current");
    CheckEqual(fast.TapeSize(), stepped.Tape.size(), "fast tape length");
    size_t index = 0;
    fast.ForEachCell([&](const std::string& cell) {
        Check(index < stepped.Tape.size(), "fast machine visits more cells than it has");
        CheckEqual(cell, stepped.Tape[index], "fast cell " + std::to_string(index));
        CheckEqual(fast.Cell(index), stepped.Tape[index], "fast Cell(" + std::to_string(index) + ")");
        ++index;
    });
    CheckEqual(index, stepped.Tape.size(), "cells visited by the fast machine");
}

// The steps one slice adds: mostly short, now and then long.
int64_t SliceLength(uint8_t code) { return code < 0xF0 ? code : int64_t(code - 0xEF) * 500; }

void Load(TQuendal& machine, const TLineList& program, const TLineList& tape)
{
    machine.LoadProgram(program);
    machine.LoadTape(tape);
    machine.Reset();
}

} // namespace

// Input: flags, steps made before the fast machine takes over, program, NUL,
// tape, NUL, then one byte per slice of steps.
int FuzzMachines(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    const uint8_t flags = input.Byte();
    const bool sparseTable = flags & 1;   // the hash index instead of the dense table
    const bool takeOverAgain = flags & 2; // a new fast machine after every slice, as a paused run resumes
    const bool decodeAsFile = flags & 4;  // the lines as a file gives them, else raw bytes
    const int64_t before = input.Byte();
    const auto lines = [&](std::string_view bytes) {
        return decodeAsFile ? SplitLines(DecodeFileText(bytes)) : SplitLines(bytes);
    };
    const TLineList program = lines(input.Section());
    const TLineList tape = lines(input.Section());

    TQuendal stepped, mirror;
    TMessages steppedMessages, fastMessages;
    stepped.ShowMessage = steppedMessages.Counter();
    mirror.ShowMessage = fastMessages.Counter(); // its steps before the takeover count as the fast machine's
    Load(stepped, program, tape);
    Load(mirror, program, tape);
    for (int64_t i = 0; i < before && !stepped.Halted; ++i)
        stepped.Step();
    for (int64_t i = 0; i < before && !mirror.Halted; ++i)
        mirror.Step();
    CheckSameMachine(stepped, mirror, "two machines stepped alike");

    const size_t denseLimit = sparseTable ? 0 : TFastMachine::DefaultDenseLimit;
    auto fast = std::make_unique<TFastMachine>(mirror, denseLimit);
    fast->ShowMessage = fastMessages.Counter();
    CheckFastMachine(stepped, *fast);

    int64_t limit = stepped.Steps;
    for (int slice = 1; limit < MaxSteps; ++slice) {
        const bool last = input.AtEnd() || slice > MaxSlices;
        limit = last ? MaxSteps : std::min(MaxSteps, limit + SliceLength(input.Byte()));
        while (!stepped.Halted && stepped.Steps < limit)
            stepped.Step();
        fast->Run(limit);
        CheckFastMachine(stepped, *fast);
        CheckEqual(fastMessages.count, steppedMessages.count, "left-edge messages");
        fast->StoreInto(mirror);
        CheckSameMachine(stepped, mirror, "fast machine stored into TQuendal");
        if (takeOverAgain) {
            fast = std::make_unique<TFastMachine>(mirror, denseLimit);
            fast->ShowMessage = fastMessages.Counter();
        }
    }
    return 0;
}
