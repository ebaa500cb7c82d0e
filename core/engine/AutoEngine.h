// Engines, top layer: adds the choice between stepping and blocks with rules, by what each costs.
#pragma once

#include "Engine.h"
#include "MacroEngine.h"

#include <memory>

// Steps first; once the run has gone on long enough that trying blocks costs
// little against it, runs the macro engine, and goes back to stepping as soon
// as blocks lose more than a small share of the time spent so far. Tries again
// after each quadrupling of the run's time. So it is never much slower than
// stepping, and as fast as blocks where they pay.
class TAutoEngine : public TEngine {
public:
    // A try of blocks may lose this share of the time the run has taken so far.
    // With the start of blocks and tries after each quadrupling of the run's
    // time, all tries together lose less than a tenth.
    static constexpr double DefaultLossShare = 0.03;

    // firstTry: CPU seconds of stepping before blocks are first tried; negative
    // reckons them from what starting blocks costs.
    explicit TAutoEngine(TFastMachine& machine, double firstTry = -1, double lossShare = DefaultLossShare);

    void Run(int64_t limit) override;
    int64_t Steps() const override { return FMacro ? FMacro->Steps() : FMachine.Steps(); }
    bool Halted() const override { return FMacro ? FMacro->Halted() : FMachine.Halted(); }
    const std::string& State() const override { return FMacro ? FMacro->State() : FMachine.State(); }
    void Sync() override;
    void SyncFields() override
    {
        if (FMacro)
            FMacro->SyncFields();
    }
    bool ForEachRun(const TTapeRunVisit& visit) const override { return FMacro && FMacro->ForEachRun(visit); }

    bool UsingBlocks() const { return FMacro != nullptr; }
    int GiveUps() const { return FGiveUps; }

private:
    TFastMachine& FMachine;
    std::unique_ptr<TMacroEngine> FMacro;
    double FFirstTry;
    double FLossShare;
    double FStepRate = 0;   // steps per second stepping, as measured
    double FElapsed = 0;    // CPU seconds spent in Run
    double FNextTry = 0;    // FElapsed at which blocks are tried (again)
    double FLoss = 0;       // seconds blocks took beyond what stepping would have
    double FAllowed = 0;    // the loss this try may cost
    int64_t FPiece = 0;     // steps per piece of block moves
    int FGiveUps = 0;

    void Step(int64_t limit);
    void Blocks(int64_t limit);
    void TryBlocks();
    void GiveUp();
    double StartCost() const;
    // CPU time of the calling thread: a busy machine stretches both engines' wall time alike, but unevenly.
    static double Now();
};
