/*
 * Runs a machine in slices until it halts, reaches its step limit or a breakpoint, is interrupted
 * or is proven endless. A traced run steps the machine itself and returns early; otherwise an
 * engine does the work, and its state goes back to the machine before each return. Interrupts and
 * progress are looked at only between slices, so a longer slice delays both.
 */
#include "LongRun.h"

#include "RunSlices.h"
#include "RunReport.h"
#include "RunnerMessages.h"
#include "TraceWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

// A few milliseconds of work at full speed.
constexpr int64_t Slice = int64_t(1) << 21;

// The destructor erases the line on each way out of RunMachine, but only if one was printed, so a
// short run leaves err untouched.
class TProgress {
public:
    TProgress(std::ostream& err, bool shown) : FErr(err), FShown(shown) {}
    ~TProgress()
    {
        if (FPrinted)
            FErr << "\r\x1b[K" << std::flush;
    }

    void Update(int64_t steps)
    {
        if (!FShown)
            return;
        const auto now = Clock::now();
        const auto since = now - FLast;
        // Short runs show nothing; long ones a line that is rewritten twice a second.
        if ((!FPrinted && now - FStart < std::chrono::seconds(1)) || since < std::chrono::milliseconds(500))
            return;
        const double seconds = std::chrono::duration<double>(since).count();
        // Steps per second in units of 100,000, so that the last digit is tenths of a million:
        // 61,700,000 steps in 0.5 s give 1234, shown as 123,4.
        const auto tenths = std::llround((steps - FLastSteps) / seconds / 1e5);
        const std::string rate = std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10);
        FErr << '\r' << runmsg::Format(runmsg::ProgressLine, std::to_string(steps)) << ", "
             << runmsg::Format(runmsg::ProgressRate, rate) << "\x1b[K" << std::flush;
        FPrinted = true;
        FLast = now;
        FLastSteps = steps;
    }

private:
    std::ostream& FErr;
    bool FShown;
    bool FPrinted = false;
    Clock::time_point FStart = Clock::now(), FLast = FStart;
    int64_t FLastSteps = 0;
};

// A trace needs every step, so it steps the machine itself, a slice at a time.
TRunEnd RunTraced(TFastMachine& machine, const TRunSettings& settings, const TRunEnvironment& environment,
                  std::ostream& out)
{
    TTraceWriter trace(out);
    while (!machine.Halted() && machine.Steps() < settings.MaxSteps) {
        if (environment.Interrupted && *environment.Interrupted)
            return TRunEnd::Interrupted;
        trace.Run(machine, settings.MaxSteps);
    }
    if (!machine.AtBreakpoint())
        return TRunEnd::Finished;
    // The writer left the breakpoint's step out; it is written once executed.
    machine.PassBreakpoint();
    trace.WriteLastStep(machine);
    return TRunEnd::Breakpoint;
}

} // namespace

TRunEnd RunMachine(TFastMachine& machine, const TRunSettings& settings, const TRunEnvironment& environment,
                   std::ostream& out, std::ostream& err, std::unique_ptr<TEngine>* tapeKeeper, std::string* endless, std::string* proof)
{
    if (settings.Trace)
        return RunTraced(machine, settings, environment, out);
    const auto interrupted = [&] { return environment.Interrupted && *environment.Interrupted; };
    TProgress progress(err, settings.Progress && environment.ErrIsTerminal);
    auto engine = MakeEngine(machine, settings.Engine, settings.DetectLoops);
    TRunSlices slices(Slice);
    // Without a keeper the machine gets everything back, tape included; with one it gets only the
    // fields, and the engine moves out, leaving engine null. Nothing may use engine after this
    // call.
    const auto finish = [&] {
        if (!tapeKeeper)
            return engine->Sync();
        engine->SyncFields();
        *tapeKeeper = std::move(engine);
    };

    while (!engine->Halted() && engine->Steps() < settings.MaxSteps && engine->NeverHalts().empty()) {
        if (interrupted()) {
            finish();
            return TRunEnd::Interrupted;
        }
        engine->Run(slices.Next(engine->Steps(), settings.MaxSteps));
        slices.Ran();
        progress.Update(engine->Steps());
    }
    // Finding and proof are read before finish(), which may move the engine away.
    const std::string finding = engine->NeverHalts();
    if (proof)
        *proof = engine->NeverHaltsProof();
    finish();
    if (!finding.empty()) {
        if (endless)
            *endless = finding;
        return TRunEnd::Endless;
    }
    // A run that used up MaxSteps counts as Finished too, like one that halted.
    if (!machine.AtBreakpoint())
        return TRunEnd::Finished;
    // The breakpoint's instruction writes to the machine's tape, which becomes the one.
    if (tapeKeeper && *tapeKeeper) {
        (*tapeKeeper)->Sync();
        // With the engine gone, no older tape is left beside the one the instruction below
        // changes.
        tapeKeeper->reset();
    }
    machine.PassBreakpoint();
    return TRunEnd::Breakpoint;
}
