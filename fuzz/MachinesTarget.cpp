#include "FuzzSupport.h"

#include "Engine.h"
#include "FastMachine.h"
#include "TapeCells.h"
#include "TextFile.h"

#include <algorithm>
#include <vector>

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

// A switch, so the compiler names a kind left out here.
const char* EngineName(TEngineKind kind)
{
    switch (kind) {
    case TEngineKind::Step:
        return "step engine";
    case TEngineKind::Macro:
        return "macro engine";
    case TEngineKind::Auto:
        return "auto engine";
    case TEngineKind::Rules:
        return "rules engine";
    }
    return "engine";
}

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

void CheckFastMachine(const TQuendal& stepped, const TFastMachine& fast, const std::string& name)
{
    CheckEqual(fast.State(), stepped.State, name + ": State");
    CheckEqual(fast.Steps(), stepped.Steps, name + ": Steps");
    CheckEqual(fast.Position(), stepped.Position, name + ": Position");
    CheckEqual(fast.Halted(), stepped.Halted, name + ": Halted");
    CheckEqual(fast.LastRead(), stepped.LastRead, name + ": LastRead");
    CheckEqual(fast.LastWritten(), stepped.LastWritten, name + ": LastWritten");
    CheckEqual(fast.LastMoveLeft(), stepped.LastMoveLeft, name + ": LastMoveLeft");
    CheckEqual(fast.LastLine(), stepped.LastLine, name + ": LastLine");
    CheckEqual(fast.StartState(), stepped.StartState, name + ": StartState");
    CheckEqual(fast.EndState(), stepped.EndState, name + ": EndState");
    CheckEqual(fast.Blank(), stepped.Blank, name + ": Blank");
    CheckEqual(Shown(fast.Current()), Shown(stepped.Current), name + ": Current");
    CheckEqual(fast.TapeSize(), stepped.Tape.size(), name + ": tape length");
    size_t index = 0;
    fast.ForEachCell([&](const std::string& cell) {
        Check(index < stepped.Tape.size(), name + ": machine visits more cells than it has");
        CheckEqual(cell, stepped.Tape[index], name + ": cell " + std::to_string(index));
        CheckEqual(fast.Cell(index), stepped.Tape[index], name + ": Cell(" + std::to_string(index) + ")");
        ++index;
    });
    CheckEqual(index, stepped.Tape.size(), name + ": cells visited");
}

// The steps one slice adds: mostly short, now and then long.
int64_t SliceLength(uint8_t code) { return code < 0xF0 ? code : int64_t(code - 0xEF) * 500; }

void Load(TQuendal& machine, const TLineList& program, const TLineList& tape)
{
    machine.LoadProgram(program);
    machine.LoadTape(tape);
    machine.Reset();
}

struct TSettings {
    size_t denseLimit = TFastMachine::DefaultDenseLimit;
    bool takeOverAgain = false; // a new fast machine from the stored fields after every slice
    bool freshEngine = false;   // a new engine on the same machine after every slice
};

// One engine kind running its own fast machine; its TQuendal receives what the machine stores.
class TEngineRun {
public:
    TEngineRun(TEngineKind kind, const TSettings& settings) : FKind(kind), FSettings(settings)
    {
        Mirror.ShowMessage = FMessages.Counter(); // steps before the takeover count as the engine's
    }

    TQuendal Mirror;

    void Start(std::unique_ptr<TFastMachine> machine)
    {
        FEngine.reset();
        FMachine = std::move(machine);
        FMachine->ShowMessage = FMessages.Counter();
        FEngine = MakeEngine(*FMachine, FKind);
    }

    void RunSlice(const TQuendal& stepped, int64_t limit)
    {
        const std::string name = EngineName(FKind);
        FEngine->Run(limit);
        CheckEqual(FEngine->Steps(), stepped.Steps, name + ": Steps before Sync");
        CheckEqual(FEngine->Halted(), stepped.Halted, name + ": Halted before Sync");
        CheckEqual(FEngine->State(), stepped.State, name + ": State before Sync");
        // The tape the report and the tape file are written from, before Sync lays it out as cells.
        std::vector<uint32_t> fromRuns, cells;
        const bool keepsRuns = FEngine->ForEachRun([&](const uint32_t* block, int count, int64_t repeat) {
            for (int64_t i = 0; i < repeat; ++i)
                fromRuns.insert(fromRuns.end(), block, block + count);
        });
        FEngine->Sync();
        CheckFastMachine(stepped, *FMachine, name);
        FMachine->ForEachSymbol([&](uint32_t symbol) { cells.push_back(symbol); });
        Check(!keepsRuns || fromRuns == cells, name + ": the tape as runs",
              "runs: " + std::to_string(fromRuns.size()) + " cells, synced: " + std::to_string(cells.size()));
        CheckEqual(FMessages.count, StepMessages, name + ": left-edge messages");
        FMachine->StoreInto(Mirror);
        CheckSameMachine(stepped, Mirror, name + ": fast machine stored into TQuendal");
        if (FSettings.takeOverAgain)
            Start(std::make_unique<TFastMachine>(Mirror, FSettings.denseLimit));
        else if (FSettings.freshEngine)
            FEngine = MakeEngine(*FMachine, FKind);
    }

    int StepMessages = 0; // what TQuendal has shown so far

private:
    TEngineKind FKind;
    const TSettings& FSettings;
    TMessages FMessages;
    std::unique_ptr<TFastMachine> FMachine;
    std::unique_ptr<TEngine> FEngine;
};

TTapeCells ReadCells(std::string_view bytes, size_t piece)
{
    TTapeReader reader;
    for (size_t at = 0; at < bytes.size(); at += piece)
        reader.Feed(bytes.substr(at, piece));
    return reader.Finish();
}

} // namespace

// Input: flags, steps made before the fast machines take over, program, NUL,
// tape, NUL, then one byte per slice of steps.
int FuzzMachines(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    const uint8_t flags = input.Byte();
    TSettings settings;
    settings.denseLimit = flags & 1 ? 0 : TFastMachine::DefaultDenseLimit; // the hash index
    settings.takeOverAgain = flags & 2;                                    // as a paused run resumes
    const bool decodeAsFile = flags & 4; // the lines as a file gives them, else raw bytes
    settings.freshEngine = flags & 16;
    const int64_t before = input.Byte();
    // The tape read straight into cells, as quendal-run loads it; only for a freshly loaded machine.
    const bool fromCells = flags & 8 && before == 0;
    const auto lines = [&](std::string_view bytes) {
        return decodeAsFile ? SplitLines(DecodeFileText(bytes)) : SplitLines(bytes);
    };
    const TLineList program = lines(input.Section());
    const std::string_view tapeBytes = input.Section();
    const TLineList tape = fromCells ? SplitLines(DecodeFileText(tapeBytes)) : lines(tapeBytes);

    TQuendal stepped;
    TMessages steppedMessages;
    stepped.ShowMessage = steppedMessages.Counter();
    Load(stepped, program, tape);
    for (int64_t i = 0; i < before && !stepped.Halted; ++i)
        stepped.Step();

    std::vector<std::unique_ptr<TEngineRun>> runs;
    for (const TEngineKind kind : {TEngineKind::Step, TEngineKind::Macro, TEngineKind::Rules, TEngineKind::Auto}) {
        auto run = std::make_unique<TEngineRun>(kind, settings);
        Load(run->Mirror, program, tape);
        for (int64_t i = 0; i < before && !run->Mirror.Halted; ++i)
            run->Mirror.Step();
        CheckSameMachine(stepped, run->Mirror, "two machines stepped alike");
        if (fromCells) {
            auto numbered = std::make_shared<const TFastProgram>(run->Mirror, settings.denseLimit);
            auto machine = std::make_unique<TFastMachine>(numbered, ReadCells(tapeBytes, 1 + flags / 32));
            CheckFastMachine(stepped, *machine, "fast machine from cells");
            run->Start(std::move(machine));
        } else {
            run->Start(std::make_unique<TFastMachine>(run->Mirror, settings.denseLimit));
        }
        runs.push_back(std::move(run));
    }

    int64_t limit = stepped.Steps;
    for (int slice = 1; limit < MaxSteps; ++slice) {
        const bool last = input.AtEnd() || slice > MaxSlices;
        limit = last ? MaxSteps : std::min(MaxSteps, limit + SliceLength(input.Byte()));
        while (!stepped.Halted && stepped.Steps < limit)
            stepped.Step();
        for (const auto& run : runs) {
            run->StepMessages = steppedMessages.count;
            run->RunSlice(stepped, limit);
        }
    }
    return 0;
}
