// Engines, top layer: adds the choice between stepping and blocks with rules, by what each costs.
#include "AutoEngine.h"

#include <algorithm>
#include <ctime>

namespace {

// Tries after each quadrupling of the run's time lose at most a third more than the last.
constexpr double Backoff = 4;
// What starting the macro engine costs in all and per tape cell, in seconds: a
// try starts only once this is within this share of the run so far, and may
// lose it on top of the loss share.
constexpr double StartFixed = 400e-6;
constexpr double StartPerCell = 5e-9;
constexpr double StartShare = 0.04;
// The first stretch of stepping, which measures how fast stepping is.
constexpr int64_t FirstSteps = 1 << 16;
// Blocks run in pieces of about this many seconds of stepping's work, doubling while they pay.
constexpr double FirstPiece = 100e-6;
constexpr int64_t MinPiece = 1 << 12;

} // namespace

TAutoEngine::TAutoEngine(TFastMachine& machine, double firstTry, double lossShare)
    : FMachine(machine), FFirstTry(firstTry), FLossShare(lossShare)
{
}

double TAutoEngine::StartCost() const { return StartFixed + StartPerCell * double(FMachine.TapeSize()); }

double TAutoEngine::Now()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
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
    int64_t target = std::min(limit, FMachine.Steps() + FirstSteps);
    if (FStepRate > 0) // stop in time for the next try
        target = std::min(limit, FMachine.Steps() + std::max<int64_t>(MinPiece, int64_t((FNextTry - FElapsed) * FStepRate) + 1));
    const double start = Now();
    const int64_t before = FMachine.Steps();
    FMachine.Run(target);
    const double seconds = Now() - start;
    FElapsed += seconds;
    const int64_t made = FMachine.Steps() - before;
    if (made >= MinPiece && seconds > 0)
        FStepRate = FStepRate > 0 ? 0.5 * FStepRate + 0.5 * (made / seconds) : made / seconds;
    if (FNextTry == 0)
        FNextTry = FFirstTry >= 0 ? FFirstTry : StartCost() / StartShare;
}

void TAutoEngine::TryBlocks()
{
    FMacro = std::make_unique<TMacroEngine>(FMachine);
    FLoss = 0;
    FAllowed = FLossShare * FElapsed + StartCost();
    FPiece = std::max<int64_t>(MinPiece, int64_t(FirstPiece * FStepRate));
}

void TAutoEngine::Blocks(int64_t limit)
{
    const double start = Now();
    const int64_t before = FMacro->Steps();
    FMacro->Run(std::min(limit, before + FPiece));
    const double seconds = Now() - start;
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
    const double start = Now();
    FMacro->Sync();
    FMacro.reset();
    ++FGiveUps;
    FElapsed += Now() - start;
    FNextTry = Backoff * FElapsed;
}

void TAutoEngine::Sync()
{
    if (FMacro)
        FMacro->Sync();
}
