#include "LongRun.h"

#include "RunReport.h"
#include "RunnerMessages.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

// A few milliseconds of work at full speed.
constexpr int64_t Slice = int64_t(1) << 21;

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

} // namespace

bool RunMachine(TFastMachine& machine, const TRunSettings& settings, const TRunEnvironment& environment,
                std::ostream& out, std::ostream& err)
{
    const auto interrupted = [&] { return environment.Interrupted && *environment.Interrupted; };
    TProgress progress(err, settings.Progress && environment.ErrIsTerminal && !settings.Trace);
    const auto engine = MakeEngine(machine, settings.Trace ? TEngineKind::Step : settings.Engine);
    const int64_t slice = settings.Trace ? 1 : Slice;

    bool finished = true;
    while (!engine->Halted() && engine->Steps() < settings.MaxSteps) {
        if (interrupted()) {
            finished = false;
            break;
        }
        engine->Run(engine->Steps() + std::min(slice, settings.MaxSteps - engine->Steps()));
        if (settings.Trace)
            WriteTraceLine(out, machine);
        progress.Update(engine->Steps());
    }
    engine->Sync();
    return finished;
}
