// Engines, top layer: adds the choice between stepping and blocks with rules, by what each costs.
#include "AutoEngine.h"

#include "RuleEngine.h"

#include <algorithm>
#include <ctime>

namespace {

// Tries after each quadrupling of the run's time lose at most a third more than the last.
constexpr double Backoff = 4;
// What starting the macro engine on the whole tape costs in all and per tape
// cell, in seconds: a try may lose it on top of the loss share.
constexpr double StartFixed = 100e-6;
constexpr double StartPerCell = 5e-9;
// The first stretch of stepping, which measures how fast stepping is; blocks are first tried after it.
constexpr int64_t FirstSteps = 1 << 16;
// A trial looks at this many cells either side of the head first and makes at
// least this many moves, more as the run grows, so that it can take in sweeps
// over a long tape; the block lengths are chosen on a smaller copy first.
constexpr int64_t TrialCells = 1 << 12;
constexpr int64_t TrialWork = 1 << 13;
constexpr double SecondsPerMove = 30e-9;
constexpr int64_t ChoiceCells = 1 << 9;
// A trial must make steps this many times as fast as stepping (less where the run may lose more).
constexpr double TrialGain = 2;
// The next try waits until the last trial's cost is at most this share of the run so far.
constexpr double TrialShare = 0.03;
// Stepping between tries goes in pieces of at least this many steps.
constexpr int64_t MinPiece = 1 << 12;
// Reading the thread's CPU clock is a system call, dearer than a piece of blocks cut short
// by a near limit (a picture stops its run hundreds of times). A piece that should take
// less than this many seconds at the rate blocks last went is taken to go at that rate;
// one in TimedEvery is timed all the same, so that the rate stays true.
constexpr double ShortPiece = 100e-6;
constexpr int TimedEvery = 16;
// Blocks run in pieces of this many moves, doubling while they pay: pieces end
// by work, not by steps, as a step limit would cut a rule of 10^17 steps short.
constexpr int64_t FirstPieceMoves = 1 << 10;
constexpr int64_t MaxPieceMoves = int64_t(1) << 40;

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

void TAutoEngine::StopWhenEndless(bool stop)
{
    FStopWhenEndless = stop;
    if (FMacro)
        FMacro->StopWhenEndless(stop);
}

void TAutoEngine::Run(int64_t limit)
{
    while (!Halted() && Steps() < limit && NeverHalts().empty()) {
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
        FNextTry = std::max(FFirstTry, FElapsed);
}

double TAutoEngine::TrialRate(int& blockLength)
{
    int64_t work = 0;
    const double start = Now();
    blockLength = TMacroEngine::ChooseLength(FMachine, work, ChoiceCells);
    TRuleEngine trial(FMachine, blockLength, TrialCells);
    // The first trial may take in the whole tape once: reading it cost the process more.
    const int64_t tape = FTried ? 0 : int64_t(FMachine.TapeSize()) / TBlockEngine::CellsPerMove;
    FTried = true;
    trial.Run(INT64_MAX, std::max({TrialWork, tape, int64_t(TrialShare * FElapsed / SecondsPerMove)}));
    const double seconds = Now() - start;
    FElapsed += seconds;
    return double(trial.Steps() - FMachine.Steps()) / std::max(seconds, 1e-9);
}

void TAutoEngine::TryBlocks()
{
    int blockLength = 1;
    const double start = Now();
    const double rate = TrialRate(blockLength);
    if (rate * (1 + FLossShare) < TrialGain * FStepRate) {
        ++FGiveUps;
        FNextTry = std::max(Backoff * FElapsed, (Now() - start) / TrialShare);
        return;
    }
    const double started = Now();
    FMacro = std::make_unique<TMacroEngine>(FMachine, blockLength, true);
    FMacro->StopWhenEndless(FStopWhenEndless);
    FElapsed += Now() - started;
    FLoss = 0;
    FBlockRate = 0;
    // The first proofs cost before they pay; the trial that paid made them too.
    FAllowed = FLossShare * FElapsed + StartCost() + (started - start);
    FPiece = FirstPieceMoves;
}

void TAutoEngine::Blocks(int64_t limit)
{
    const int64_t before = FMacro->Steps();
    const bool untimed = FBlockRate > 0 && FUntimed + 1 < TimedEvery && double(limit - before) < ShortPiece * FBlockRate;
    double seconds = 0;
    if (untimed) {
        ++FUntimed;
        FMacro->Run(limit, FPiece);
        seconds = double(FMacro->Steps() - before) / FBlockRate;
    } else {
        FUntimed = 0;
        const double start = Now();
        FMacro->Run(limit, FPiece);
        seconds = Now() - start;
        if (seconds > 0 && FMacro->Steps() > before)
            FBlockRate = double(FMacro->Steps() - before) / seconds;
    }
    FElapsed += seconds;
    // Credit for past gains is capped, so blocks that stop paying are noticed soon.
    FLoss = std::max(FLoss + seconds - double(FMacro->Steps() - before) / FStepRate, -FAllowed);
    if (FLoss > FAllowed && !FMacro->Halted() && FMacro->NeverHalts().empty())
        GiveUp();
    else if (FLoss < 0)
        FPiece = std::min(FPiece * 2, MaxPieceMoves);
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
