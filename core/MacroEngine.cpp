#include "MacroEngine.h"

#include "Messages.h"

namespace {

// Each candidate runs this much work (moves, mostly) before they are compared.
constexpr int64_t TrialWork = 3000;
constexpr int CandidateLengths[] = {1, 2, 3, 4, 5, 6, 8, 12, 16};

} // namespace

TMacroEngine::TMacroEngine(TFastMachine& machine, int blockLength) : FMachine(machine)
{
    if (blockLength > 0)
        FBlocks = std::make_unique<TBlockEngine>(machine, blockLength);
}

void TMacroEngine::Choose(int64_t limit)
{
    const int64_t start = FMachine.Steps();
    double best = -1;
    for (const int length : CandidateLengths) {
        auto trial = std::make_unique<TBlockEngine>(FMachine, length);
        trial->Run(limit, TrialWork);
        // A trial that ended the run, or handed it to the machine, is the run.
        if (trial->Halted() || trial->HandedOver()) {
            if (FBlocks)
                FTrialWork += FBlocks->Work();
            FBlocks = std::move(trial);
            return;
        }
        const double score = double(trial->Steps() - start) / double(trial->Work() + 1);
        if (score > best) {
            best = score;
            std::swap(FBlocks, trial);
        }
        if (trial)
            FTrialWork += trial->Work();
    }
}

void TMacroEngine::Run(int64_t limit)
{
    if (!FBlocks)
        Choose(limit);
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
