// Engines: adds the loop detector's proofs to any engine, for runs that should stop once they are endless.
#pragma once

#include "Engine.h"
#include "LoopDetector.h"

#include <functional>
#include <memory>

// Steps with the loop detector (LoopDetector.h) for the first stretch of the
// run, where students' loops show; then hands the rest to the engine inner
// makes, asked to stop for its own proofs (StopWhenEndless). From four
// stretches on, and then at each doubling of the steps, it also looks for a set
// of configurations the machine never leaves (ClosedSet.h), which proves
// binary counters endless. Run stops where a proof is complete, and NeverHalts
// says what it found.
class TLoopEngine : public TEngine {
public:
    using TMaker = std::function<std::unique_ptr<TEngine>(TFastMachine&)>;
    static constexpr int64_t DefaultStretch = int64_t(1) << 22;

    TLoopEngine(TFastMachine& machine, TMaker inner, int64_t stretch = DefaultStretch);

    void Run(int64_t limit) override;
    int64_t Steps() const override { return FInner ? FInner->Steps() : FMachine.Steps(); }
    bool Halted() const override { return FInner ? FInner->Halted() : FMachine.Halted(); }
    const std::string& State() const override { return FInner ? FInner->State() : FMachine.State(); }
    void Sync() override;
    void SyncFields() override
    {
        if (FInner)
            FInner->SyncFields();
    }
    bool ForEachRun(const TTapeRunVisit& visit) const override { return FInner && FInner->ForEachRun(visit); }
    std::string NeverHalts() const override;
    std::string NeverHaltsProof() const override;
    std::vector<TRuleUse> RulesUsed() const override { return FInner ? FInner->RulesUsed() : std::vector<TRuleUse>(); }

    // Whether the detector has handed over.
    bool HandedOver() const { return FInner != nullptr; }

private:
    TFastMachine& FMachine;
    TMaker FMaker;
    int64_t FEndOfStretch;
    std::unique_ptr<TLoopDetector> FDetector;
    std::unique_ptr<TEngine> FInner;
    std::string FFinding, FProof;
    int64_t FNextClosedSet;
    bool FClosedSetRefuted = false;

    // Looks for a closed set where the machine stands now; true if one is found and confirmed.
    bool ProveClosedSet();
};
