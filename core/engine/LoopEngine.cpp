// Engines: adds the loop detector's proofs to any engine, for runs that should stop once they are endless.
#include "LoopEngine.h"

#include "ClosedSet.h"
#include "Messages.h"
#include "ProofAssert.h"
#include "ProofText.h"

#include <algorithm>

namespace {

// A closed set is looked for only on tapes of at most this many cells, which it reads once per wall length tried,
constexpr int64_t MaxClosedSetCells = int64_t(1) << 20;
// and in at most this many abstract configurations.
constexpr int64_t ClosedSetBudget = int64_t(1) << 18;

} // namespace

TLoopEngine::TLoopEngine(TFastMachine& machine, TMaker inner, int64_t stretch)
    : FMachine(machine), FMaker(std::move(inner)), FEndOfStretch(machine.Steps() + stretch),
      // The detector and the engine's own proofs come first: they say more.
      FNextClosedSet(machine.Steps() + 4 * stretch)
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
    for (;;) {
        FInner->Run(std::min(limit, FNextClosedSet));
        const int64_t steps = FInner->Steps();
        if (!FInner->NeverHalts().empty() || FInner->Halted() || steps < FNextClosedSet)
            return;
        FNextClosedSet = steps > INT64_MAX / 2 ? INT64_MAX : 2 * steps;
        if (ProveClosedSet() || steps >= limit)
            return;
    }
}

bool TLoopEngine::ProveClosedSet()
{
    if (FClosedSetRefuted)
        return false;
    long double cells = 0;
    if (FInner->ForEachRun([&](const uint32_t*, int count, int64_t repeat) { cells += (long double)count * repeat; })
            ? cells > MaxClosedSetCells
            : int64_t(FMachine.TapeSize()) > MaxClosedSetCells)
        return false;
    FInner->Sync();
    TClosedSetCertificate set;
    if (!FindClosedSet(FMachine, ClosedSetBudget, set))
        return false;
    if (!CheckClosedSet(FMachine, set)) {
        FClosedSetRefuted = true;
        PROOF_ASSERT(!"a closed set is refuted by its second check");
        return false;
    }
    FFinding = msg::Format(msg::EndlessClosedSet, std::to_string(FMachine.Steps()));
    FProof = ClosedSetProofText(FMachine, set);
    return true;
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
