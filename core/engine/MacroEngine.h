// Engines: adds the choice of a block length to the block engine, behind the engine interface.
#pragma once

#include "BlockEngine.h"
#include "Engine.h"

#include <memory>

// The block engine (BlockEngine.h) behind the engine interface. Without a given
// block length it tries several on the first stretch of the run and keeps the
// one that made the most steps for its work.
class TMacroEngine : public TEngine {
public:
    // rules: proven rules on top of the blocks (RuleEngine.h).
    explicit TMacroEngine(TFastMachine& machine, int blockLength = 0, bool rules = false);

    void Run(int64_t limit) override;
    // As Run, but stops after about this many moves too: a piece of a run that
    // ends by its work, not by a step count, lets rules apply in full.
    void Run(int64_t limit, int64_t moves);
    int64_t Steps() const override;
    bool Halted() const override;
    const std::string& State() const override;
    void Sync() override;
    void SyncFields() override;
    bool ForEachRun(const TTapeRunVisit& visit) const override;
    std::string NeverHalts() const override;
    std::string NeverHaltsProof() const override;
    std::vector<TRuleUse> RulesUsed() const override;
    // With rules: stop as soon as a rule is proven that never ends (NeverHalts says which).
    void StopWhenEndless(bool stop) override;

    // The block length that makes the most steps for its work on a copy of the
    // tape of window cells either side of the head; adds the candidates' work to work.
    static constexpr int64_t TrialWindow = 1 << 11;
    static int ChooseLength(TFastMachine& machine, int64_t& work, int64_t window = TrialWindow);

    // 0 until chosen.
    int BlockLength() const { return FBlocks ? FBlocks->BlockLength() : 0; }
    // Moves and single steps made, including the candidates' (see TBlockEngine::Work).
    int64_t Work() const { return FTrialWork + (FBlocks ? FBlocks->Work() : 0); }

private:
    TFastMachine& FMachine;
    std::unique_ptr<TBlockEngine> FBlocks;
    bool FRules;
    bool FStopWhenEndless = false;
    bool FReported = false;
    int64_t FTrialWork = 0; // of the candidates tried

    void Choose();
    void Start(int blockLength);
};
