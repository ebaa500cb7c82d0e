#include "AutoEngine.h"

#include <algorithm>

namespace {

// A try of blocks may lose this share of the time the run has taken so far.
constexpr double LossShare = 0.04;
// What starting the macro engine costs per tape cell and in all, in seconds:
// a try starts only once this is a small share of the run so far.
constexpr double StartPerCell = 40e-9;
constexpr double StartFixed = 300e-6;
// Blocks run in pieces of about this many seconds of stepping's work, doubling while they pay.
constexpr double FirstPiece = 200e-6;
constexpr int64_t MinPiece = 1 << 12;

} // namespace

TAutoEngine::TAutoEngine(TFastMachine& machine) : FMachine(machine) {}

double TAutoEngine::SecondsSince(TClock::time_point start) const
{
    return std::chrono::duration<double>(TClock::now() - start).count();
}

void TAutoEngine::Run(int64_t limit)
{
    while (!Halted() && Steps() < limit) {
        if (FMacro)
            Blocks(limit);
        else if (FStepRate > 0 && FElapsed >= FNextTry)
            TryBlocks();
        else
            Step(limit);
    }
}

void TAutoEngine::Step(int64_t limit)
{
    int64_t target = limit;
    if (FStepRate > 0) // stop in time for the next try
        target = std::min(limit, FMachine.Steps() + std::max<int64_t>(MinPiece, int64_t((FNextTry - FElapsed) * FStepRate) + 1));
    const auto start = TClock::now();
    const int64_t before = FMachine.Steps();
    FMachine.Run(target);
    const double seconds = SecondsSince(start);
    FElapsed += seconds;
    const int64_t made = FMachine.Steps() - before;
    if (made >= MinPiece && seconds > 0)
        FStepRate = FStepRate > 0 ? 0.5 * FStepRate + 0.5 * (made / seconds) : made / seconds;
    if (FNextTry == 0)
        FNextTry = (StartFixed + StartPerCell * double(FMachine.TapeSize())) / LossShare;
}

void TAutoEngine::TryBlocks()
{
    FMacro = std::make_unique<TMacroEngine>(FMachine);
    FLoss = 0;
    FAllowed = LossShare * FElapsed;
    FPiece = std::max<int64_t>(MinPiece, int64_t(FirstPiece * FStepRate));
}

void TAutoEngine::Blocks(int64_t limit)
{
    const auto start = TClock::now();
    const int64_t before = FMacro->Steps();
    FMacro->Run(std::min(limit, before + FPiece));
    const double seconds = SecondsSince(start);
    FElapsed += seconds;
    // Credit for past gains is capped, so blocks that stop paying are noticed soon.
    FLoss = std::max(FLoss + seconds - double(FMacro->Steps() - before) / FStepRate, -FAllowed);
    if (FLoss > FAllowed && !FMacro->Halted())
        GiveUp();
    else if (FLoss < 0)
        FPiece = std::min<int64_t>(FPiece * 2, int64_t(1) << 40);
}

void TAutoEngine::GiveUp()
{
    const auto start = TClock::now();
    FMacro->Sync();
    FMacro.reset();
    FElapsed += SecondsSince(start);
    FNextTry = 2 * FElapsed;
}

void TAutoEngine::Sync()
{
    if (FMacro)
        FMacro->Sync();
}
