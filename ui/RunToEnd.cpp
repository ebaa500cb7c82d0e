/*
 * Runs a fast copy of the machine on a worker thread until it halts, reaches the limit, is stopped
 * or is found never to halt, then stores the outcome back into the machine. Progress and the end
 * are posted to the window's thread. The worker uses the machine and FResult until it is joined,
 * so the caller must leave the machine alone from Start until Finish or Abandon.
 */
#include "RunToEnd.h"

#include "LoopEngine.h"
#include "RunSlices.h"
#include "PlatformMessages.h"
#include "Strings.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <new>

namespace {
using Clock = std::chrono::steady_clock;

// A few milliseconds of work at full speed, so that a stop is noticed at once.
constexpr int64_t Slice = int64_t(1) << 20;
constexpr auto ProgressEvery = std::chrono::milliseconds(100);
} // namespace

TRunToEnd::TRunToEnd(QObject* parent)
    : QObject(parent)
    , NewEngine([](TFastMachine& fast) { return MakeEngine(fast, TEngineKind::Auto); })
{
}

TRunToEnd::~TRunToEnd()
{
    Abandon();
}

void TRunToEnd::Start(TQuendal& machine, std::set<int64_t> breakLines, int64_t limit, bool detectLoops)
{
    // The old worker is joined first, since it reads the fields set below; assigning to a
    // std::thread that is still joinable would also end the program.
    Abandon();
    FBreakLines = std::move(breakLines);
    FLimit = limit;
    FDetectLoops = detectLoops;
    FStop = false;
    FWriteBack = true;
    FResult = {};
    const unsigned run = ++FRun;
    FThread = std::thread([this, &machine, run] { Work(machine, run); });
}

TRunToEndResult TRunToEnd::Finish()
{
    if (!Running())
        return {};
    // A run cut short here is still written back, as FWriteBack stays set. The join must come
    // before FResult is read.
    FStop = true;
    FThread.join();
    return std::move(FResult);
}

void TRunToEnd::Abandon()
{
    if (!Running())
        return;
    // Cleared before FStop: in the other order the worker could see the stop and still write back
    // its unfinished run.
    FWriteBack = false;
    FStop = true;
    FThread.join();
}

void TRunToEnd::Work(TQuendal& machine, unsigned run)
{
    // An exception that left the thread's function would end the program, so each becomes a text
    // in FResult.
    try {
        TFastMachine fast(machine, FBreakLines);
        fast.ShowMessage = [this](const std::string& message) { FResult.Message = message; };
        RunEngine(fast, run);
        if (FWriteBack)
            WriteBack(fast, machine);
    } catch (const TTapeTooLong&) {
        FResult.Failure = QString::fromUtf8(ui_text::RunTapeTooLong);
    } catch (const std::bad_alloc&) {
        FResult.Failure = QString::fromUtf8(ui_text::RunOutOfMemory);
    } catch (const std::exception& e) {
        FResult.Failure = QString::fromUtf8(e.what());
    } catch (...) {
        FResult.Failure = QString::fromUtf8(pmsg::UnknownError);
    }
    // A half-stored machine matters more than what caused it, so this replaces the text set by the
    // handlers.
    if (FResult.MachineSpoilt)
        FResult.Failure = QString::fromUtf8(ui_text::RunResultLost);
    if (!FResult.Failure.isEmpty())
        FResult.Message.clear(); // the machine did not take the run's end
    Post(run, [this] {
        if (OnEnded)
            OnEnded();
    });
}

void TRunToEnd::RunEngine(TFastMachine& fast, unsigned run)
{
    std::unique_ptr<TEngine> engine;
    if (FDetectLoops)
        engine = std::make_unique<TLoopEngine>(fast, NewEngine);
    else
        engine = NewEngine(fast);
    auto reported = Clock::now();
    TRunSlices slices(Slice);
    while (!engine->Halted() && engine->Steps() < FLimit && !FStop && engine->NeverHalts().empty()) {
        engine->Run(slices.Next(engine->Steps(), FLimit));
        slices.Ran();
        if (Clock::now() - reported >= ProgressEvery) {
            reported = Clock::now();
            // State and steps are copied into the report, because the engine runs on before the
            // window's thread gets to it.
            Post(run, [this, state = QString::fromStdString(engine->State()), steps = engine->Steps()] {
                if (OnProgress)
                    OnProgress(state, steps);
            });
        }
    }
    engine->Sync();
    FResult.Endless = engine->NeverHalts();
    FResult.EndlessProof = engine->NeverHaltsProof();
    if (fast.AtBreakpoint()) {
        fast.PassBreakpoint();
        FResult.BreakpointLine = fast.LastLine();
    }
}

void TRunToEnd::WriteBack(const TFastMachine& fast, TQuendal& machine)
{
    // Room for the tape first: should that fail, the machine is still untouched.
    machine.Tape.reserve(fast.TapeSize());
    try {
        fast.StoreInto(machine);
    } catch (...) {
        FResult.MachineSpoilt = true;
        throw;
    }
}

void TRunToEnd::Post(unsigned run, std::function<void()> report)
{
    // Runs on the window's thread; dropped once this object is gone or the run was stopped.
    QMetaObject::invokeMethod(
        this,
        [this, run, report = std::move(report)] {
            // A report of run 3 still queued when run 4 has started is dropped by its number;
            // after Finish, which leaves the number alone, Running drops it.
            if (run == FRun && Running())
                report();
        },
        Qt::QueuedConnection);
}
