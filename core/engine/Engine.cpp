// Engines: makes the engine of a kind.
#include "Engine.h"

#include "AutoEngine.h"
#include "LoopEngine.h"
#include "MacroEngine.h"
#include "StepEngine.h"

#include <vector>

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

void ForEachTapeRun(const TFastMachine& machine, const TEngine* engine, const TTapeRunVisit& visit)
{
    if (engine && engine->ForEachRun(visit))
        return;
    // Cells in pieces: one call carries thousands of them.
    constexpr size_t Piece = 4096;
    std::vector<uint32_t> piece;
    piece.reserve(Piece);
    machine.ForEachSymbol([&](uint32_t symbol) {
        piece.push_back(symbol);
        if (piece.size() == Piece) {
            visit(piece.data(), int(Piece), 1);
            piece.clear();
        }
    });
    if (!piece.empty())
        visit(piece.data(), int(piece.size()), 1);
}
