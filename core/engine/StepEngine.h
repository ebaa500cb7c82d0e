// Engines: the step loop of FastMachine.h behind the engine interface, nothing added.
#pragma once

#include "Engine.h"

// One step at a time, on the machine itself: nothing to sync.
class TStepEngine : public TEngine {
public:
    explicit TStepEngine(TFastMachine& machine) : FMachine(machine) {}

    void Run(int64_t limit) override { FMachine.Run(limit); }
    int64_t Steps() const override { return FMachine.Steps(); }
    bool Halted() const override { return FMachine.Halted(); }
    const std::string& State() const override { return FMachine.State(); }
    void Sync() override {}

private:
    TFastMachine& FMachine;
};
