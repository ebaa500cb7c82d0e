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
    ForEachCellRun(machine, 0, machine.TapeSize(), visit);
}

void ForEachCellRun(const TFastMachine& machine, uint64_t from, uint64_t to, const TTapeRunVisit& visit)
{
    // Cells in pieces, as one call carries thousands of them, but a long stretch of one
    // symbol (the blanks of a tape padded out) as one run, which costs a reader one cell.
    constexpr size_t Piece = 4096;
    constexpr uint64_t LongRun = 16;
    std::vector<uint32_t> piece;
    piece.reserve(Piece + LongRun);
    const auto givePiece = [&] {
        if (!piece.empty())
            visit(piece.data(), int(piece.size()), 1);
        piece.clear();
    };
    machine.ForEachSymbolRun(from, to, [&](uint32_t symbol, uint64_t count) {
        if (count >= LongRun) {
            givePiece();
            visit(&symbol, 1, int64_t(count));
        } else {
            piece.insert(piece.end(), size_t(count), symbol);
            if (piece.size() >= Piece)
                givePiece();
        }
    });
    givePiece();
}
