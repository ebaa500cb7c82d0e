#pragma once

#include "Engine.h"
#include "QuendalImpl.h"

#include <memory>

// What plain stepping leaves after limit steps: the measure every finding and engine is held to.
inline std::unique_ptr<TQuendal> Stepped(const TQuendal& machine, int64_t limit)
{
    TFastMachine fast(machine);
    RunEngine(fast, TEngineKind::Step, limit);
    auto result = std::make_unique<TQuendal>();
    fast.StoreInto(*result);
    return result;
}
