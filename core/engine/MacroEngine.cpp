// Engines: adds the choice of a block length to the block engine, behind the engine interface.
#include "MacroEngine.h"

#include "Messages.h"
#include "RuleEngine.h"

namespace {

// Each candidate runs this much work (moves, mostly) before they are compared.
constexpr int64_t TrialWork = 1000;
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

void TMacroEngine::StopWhenEndless(bool stop)
{
    FStopWhenEndless = stop;
    if (auto* rules = dynamic_cast<TRuleEngine*>(FBlocks.get()))
        rules->StopWhenEndless(stop);
}

std::string TMacroEngine::NeverHalts() const
{
    const auto* rules = dynamic_cast<const TRuleEngine*>(FBlocks.get());
    return rules ? rules->EndlessFinding() : std::string();
}

std::string TMacroEngine::NeverHaltsProof() const
{
    const auto* rules = dynamic_cast<const TRuleEngine*>(FBlocks.get());
    return rules ? rules->EndlessProof() : std::string();
}

std::vector<TEngine::TRuleUse> TMacroEngine::RulesUsed() const
{
    const auto* rules = dynamic_cast<const TRuleEngine*>(FBlocks.get());
    return rules ? rules->RulesUsed() : std::vector<TRuleUse>();
}

int TMacroEngine::ChooseLength(TFastMachine& machine, int64_t& work, int64_t window)
{
    // Trials only measure, on copies of the tape around the head, so the first
    // limit asked for does not cut them short.
    const int64_t start = machine.Steps();
    double best = -1;
    int chosen = 1;
    for (const int length : CandidateLengths) {
        TBlockEngine trial(machine, length, window);
        trial.Run(INT64_MAX, TrialWork);
        work += trial.Work();
        const double score = double(trial.Steps() - start) / double(trial.Work() + 1);
        if (score > best) {
            best = score;
            chosen = length;
        }
    }
    return chosen;
}

void TMacroEngine::Choose() { Start(ChooseLength(FMachine, FTrialWork)); }

void TMacroEngine::Run(int64_t limit) { Run(limit, INT64_MAX); }

void TMacroEngine::Run(int64_t limit, int64_t moves)
{
    if (!FBlocks)
        Choose();
    const int64_t work = FBlocks->Work();
    FBlocks->Run(limit, moves >= INT64_MAX - work ? INT64_MAX : work + moves);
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

void TMacroEngine::SyncFields()
{
    if (FBlocks)
        FBlocks->SyncFields();
}

bool TMacroEngine::ForEachRun(const TTapeRunVisit& visit) const { return FBlocks && FBlocks->ForEachRun(visit); }
