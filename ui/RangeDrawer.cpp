#include "RangeDrawer.h"

#include <new>

TRangeDrawer::TRangeDrawer(QObject* parent) : QObject(parent), FWorker([this] { Work(); }) {}

TRangeDrawer::~TRangeDrawer()
{
    {
        const std::lock_guard lock(FMutex);
        FQuit = true;
        FPending.reset();
    }
    FWanted = 0;
    FWake.notify_one();
    FWorker.join();
}

void TRangeDrawer::Start(TRangeJob job)
{
    ++FGeneration;
    FBusy = true;
    FWanted = FGeneration;
    {
        const std::lock_guard lock(FMutex);
        FPending.emplace(FGeneration, std::move(job));
    }
    FWake.notify_one();
}

void TRangeDrawer::Work()
{
    for (;;) {
        std::unique_lock lock(FMutex);
        FWake.wait(lock, [this] { return FQuit || FPending; });
        if (FQuit)
            return;
        auto [generation, job] = std::move(*FPending);
        FPending.reset();
        lock.unlock();

        std::shared_ptr<const TRangePicture> picture;
        try {
            auto drawn = DrawRange(job.Width, job.Height, *job.Fresh, *job.End, job.First, job.Last,
                                   [this, generation = generation] { return FWanted != generation; });
            if (drawn)
                picture = std::make_shared<const TRangePicture>(std::move(*drawn));
        } catch (const std::exception&) {
            // Memory or the tape's length: the run was run once already, so this is rare; no picture then.
        }
        if (FWanted != generation)
            continue;
        // Dropped with this object if the window is gone by then.
        QMetaObject::invokeMethod(
            this, [this, generation = generation, picture] { Deliver(generation, picture); }, Qt::QueuedConnection);
    }
}

void TRangeDrawer::Deliver(uint64_t generation, std::shared_ptr<const TRangePicture> picture)
{
    if (generation != FGeneration)
        return;
    FBusy = false;
    if (OnDone)
        OnDone(std::move(picture));
}
