// Engines: makes the engine of a kind.
#include "Engine.h"

#include "AutoEngine.h"
#include "LoopEngine.h"
#include "MacroEngine.h"
#include "StepEngine.h"

std::unique_ptr<TEngine> MakeEngine(TFastMachine& machine, TEngineKind kind)
{
    switch (kind) {
    case TEngineKind::Macro:
        return std::make_unique<TMacroEngine>(machine);
    case TEngineKind::Rules:
        return std::make_unique<TMacroEngine>(machine, 0, true);
    case TEngineKind::Auto:
        return std::make_unique<TAutoEngine>(machine);
    case TEngineKind::Step:
        break;
    }
    return std::make_unique<TStepEngine>(machine);
}

std::unique_ptr<TEngine> MakeEngine(TFastMachine& machine, TEngineKind kind, bool detectLoops)
{
    if (!detectLoops)
        return MakeEngine(machine, kind);
    return std::make_unique<TLoopEngine>(machine, [kind](TFastMachine& fast) { return MakeEngine(fast, kind); });
}

void RunEngine(TFastMachine& machine, TEngineKind kind, int64_t limit)
{
    const auto engine = MakeEngine(machine, kind);
    engine->Run(limit);
    engine->Sync();
}
