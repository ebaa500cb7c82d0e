// Engines, top layer: adds the choice between stepping and blocks with rules, by what each costs.
#pragma once

#include "Engine.h"
#include "MacroEngine.h"

#include <memory>

// Steps first. Once the run has gone on long enough, a trial runs blocks with
// rules on a copy of the tape around the head, which costs the same at any tape
// size; only if it makes steps clearly faster than stepping does the macro
// engine with rules take over the whole tape, and the run goes back to stepping
// as soon as blocks lose more than a small share of the time spent so far. Tries
// again after each quadrupling of the run's time. So it is never much slower
// than stepping, and as fast as blocks and rules where they pay.
class TAutoEngine : public TEngine {
public:
    // A try of blocks may lose this share of the time the run has taken so far.
    // With tries after each quadrupling of the run's time, all tries together
    // lose less than a tenth.
    static constexpr double DefaultLossShare = 0.03;

    // firstTry: CPU seconds of stepping before blocks are first tried; negative
    // leaves it to the engine. The larger lossShare, the less a trial must gain.
    explicit TAutoEngine(TFastMachine& machine, double firstTry = -1, double lossShare = DefaultLossShare);

    void Run(int64_t limit) override;
    int64_t Steps() const override { return FMacro ? FMacro->Steps() : FMachine.Steps(); }
    bool Halted() const override { return FMacro ? FMacro->Halted() : FMachine.Halted(); }
    const std::string& State() const override { return FMacro ? FMacro->State() : FMachine.State(); }
    void Sync() override;
    std::string NeverHalts() const override { return FMacro ? FMacro->NeverHalts() : std::string(); }
    std::string NeverHaltsProof() const override { return FMacro ? FMacro->NeverHaltsProof() : std::string(); }
    std::vector<TRuleUse> RulesUsed() const override { return FMacro ? FMacro->RulesUsed() : std::vector<TRuleUse>(); }
    void StopWhenEndless(bool stop) override;
    void SyncFields() override
    {
        if (FMacro)
            FMacro->SyncFields();
    }
    bool ForEachRun(const TTapeRunVisit& visit) const override { return FMacro && FMacro->ForEachRun(visit); }

    bool UsingBlocks() const { return FMacro != nullptr; }
    // Tries that ended in stepping: trials that did not pay and blocks that stopped paying.
    int GiveUps() const { return FGiveUps; }

private:
    TFastMachine& FMachine;
    std::unique_ptr<TMacroEngine> FMacro;
    double FFirstTry;
    double FLossShare;
    bool FStopWhenEndless = false;
    double FStepRate = 0;   // steps per second stepping, as measured
    double FElapsed = 0;    // CPU seconds spent in Run
    double FNextTry = 0;    // FElapsed at which blocks are tried (again)
    double FLoss = 0;       // seconds blocks took beyond what stepping would have
    double FAllowed = 0;    // the loss this try may cost
    int64_t FPiece = 0;     // moves per piece of blocks
    double FBlockRate = 0;  // steps per second of blocks, as last timed
    int FUntimed = 0;       // pieces of blocks since one was timed
    int FGiveUps = 0;
    bool FTried = false;

    void Step(int64_t limit);
    void Blocks(int64_t limit);
    void TryBlocks();
    // Steps per second of blocks with rules on a copy of the tape around the head; sets the block length.
    double TrialRate(int& blockLength);
    void GiveUp();
    double StartCost() const;
    // CPU time of the calling thread: a busy machine stretches both engines' wall time alike, but unevenly.
    static double Now();
};
