// Engines: adds the choice of a block length to the block engine, behind the engine interface.
#include "MacroEngine.h"

#include "Messages.h"
#include "RuleEngine.h"

namespace {

// Each candidate runs this much work (moves, mostly) before they are compared.
constexpr int64_t TrialWork = 1000;
constexpr int64_t TrialWindow = 1 << 11;
constexpr int CandidateLengths[] = {1, 2, 3, 4, 6, 8, 12};

} // namespace

TMacroEngine::TMacroEngine(TFastMachine& machine, int blockLength, bool rules) : FMachine(machine), FRules(rules)
{
    if (blockLength > 0)
        Start(blockLength);
}

void TMacroEngine::Start(int blockLength)
{
    if (!FRules) {
        FBlocks = std::make_unique<TBlockEngine>(FMachine, blockLength);
        return;
    }
    auto rules = std::make_unique<TRuleEngine>(FMachine, blockLength);
    rules->StopWhenEndless(FStopWhenEndless);
    FBlocks = std::move(rules);
}

std::string TMacroEngine::NeverHalts() const
{
    const auto* rules = dynamic_cast<const TRuleEngine*>(FBlocks.get());
    return rules ? rules->EndlessFinding() : std::string();
}

void TMacroEngine::StopWhenEndless(bool stop)
{
    FStopWhenEndless = stop;
    if (auto* rules = dynamic_cast<TRuleEngine*>(FBlocks.get()))
        rules->StopWhenEndless(stop);
}

void TMacroEngine::Choose()
{
    // Trials only measure, on copies of the tape around the head, so the first
    // limit asked for does not cut them short.
    const int64_t start = FMachine.Steps();
    double best = -1;
    int chosen = 1;
    for (const int length : CandidateLengths) {
        TBlockEngine trial(FMachine, length, TrialWindow);
        trial.Run(INT64_MAX, TrialWork);
        FTrialWork += trial.Work();
        const double score = double(trial.Steps() - start) / double(trial.Work() + 1);
        if (score > best) {
            best = score;
            chosen = length;
        }
    }
    Start(chosen);
}

void TMacroEngine::Run(int64_t limit)
{
    if (!FBlocks)
        Choose();
    FBlocks->Run(limit);
    if (FBlocks->LeftEdge() && !FReported) {
        // As stepping: the machine is up to date when the message shows.
        FReported = true;
        FBlocks->Sync();
        if (FMachine.ShowMessage)
            FMachine.ShowMessage(msg::LeftEdge);
    }
}

int64_t TMacroEngine::Steps() const { return FBlocks ? FBlocks->Steps() : FMachine.Steps(); }
bool TMacroEngine::Halted() const { return FBlocks ? FBlocks->Halted() : FMachine.Halted(); }
const std::string& TMacroEngine::State() const { return FBlocks ? FBlocks->State() : FMachine.State(); }

void TMacroEngine::Sync()
{
    if (FBlocks)
        FBlocks->Sync();
}
