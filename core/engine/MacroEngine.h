#pragma once

#include "BlockEngine.h"
#include "Engine.h"

#include <memory>

// The block engine (BlockEngine.h) behind the engine interface. Without a given
// block length it tries several on the first stretch of the run and keeps the
// one that made the most steps for its work.
class TMacroEngine : public TEngine {
public:
    explicit TMacroEngine(TFastMachine& machine, int blockLength = 0);

    void Run(int64_t limit) override;
    int64_t Steps() const override;
    bool Halted() const override;
    const std::string& State() const override;
    void Sync() override;

    // 0 until chosen.
    int BlockLength() const { return FBlocks ? FBlocks->BlockLength() : 0; }
    // Moves and single steps made, including the candidates' (see TBlockEngine::Work).
    int64_t Work() const { return FTrialWork + (FBlocks ? FBlocks->Work() : 0); }

private:
    TFastMachine& FMachine;
    std::unique_ptr<TBlockEngine> FBlocks;
    bool FReported = false;
    int64_t FTrialWork = 0; // of the candidates tried

    void Choose();
};
