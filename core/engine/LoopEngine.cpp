// Engines: adds the loop detector's proofs to any engine, for runs that should stop once they are endless.
#include "LoopEngine.h"

#include <algorithm>

TLoopEngine::TLoopEngine(TFastMachine& machine, TMaker inner, int64_t stretch)
    : FMachine(machine), FMaker(std::move(inner)), FEndOfStretch(machine.Steps() + stretch)
{
}

void TLoopEngine::Run(int64_t limit)
{
    if (!FFinding.empty())
        return;
    if (!FInner) {
        if (!FDetector)
            FDetector = std::make_unique<TLoopDetector>(FMachine);
        FDetector->Run(std::min(limit, FEndOfStretch));
        FFinding = FDetector->Finding();
        FProof = FDetector->Proof();
        if (!FFinding.empty() || FMachine.Halted() || FMachine.Steps() < FEndOfStretch)
            return;
        FDetector.reset(); // its cells are no longer needed
        FInner = FMaker(FMachine);
        FInner->StopWhenEndless(true);
    }
    FInner->Run(limit);
}

void TLoopEngine::Sync()
{
    if (FInner)
        FInner->Sync();
}

std::string TLoopEngine::NeverHalts() const
{
    if (!FFinding.empty() || !FInner)
        return FFinding;
    return FInner->NeverHalts();
}

std::string TLoopEngine::NeverHaltsProof() const
{
    if (!FFinding.empty() || !FInner)
        return FProof;
    return FInner->NeverHaltsProof();
}
