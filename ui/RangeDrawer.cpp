#include "RangeDrawer.h"

#include <new>

TRangeDrawer::TRangeDrawer(QObject* parent)
    : QObject(parent), FWorker([this](TRangeJob& job, uint64_t generation) { Draw(job, generation); })
{
}

TRangeDrawer::~TRangeDrawer() = default;

void TRangeDrawer::Start(TRangeJob job)
{
    FBusy = true;
    FWorker.Post(std::move(job));
}

void TRangeDrawer::Draw(const TRangeJob& job, uint64_t generation)
{
    std::shared_ptr<const TRangePicture> picture;
    try {
        auto drawn = DrawRange(job.Width, job.Height, *job.Fresh, *job.End, job.First, job.Last,
                               [this, generation] { return FWorker.Stale(generation); });
        if (drawn)
            picture = std::make_shared<const TRangePicture>(std::move(*drawn));
    } catch (const std::exception&) {
        // Memory or the tape's length: the run was run once already, so this is rare; no picture then.
    }
    if (FWorker.Stale(generation))
        return;
    // Dropped with this object if the window is gone by then.
    QMetaObject::invokeMethod(
        this, [this, generation, picture] { Deliver(generation, picture); }, Qt::QueuedConnection);
}

void TRangeDrawer::Deliver(uint64_t generation, std::shared_ptr<const TRangePicture> picture)
{
    if (generation != FWorker.Generation())
        return;
    FBusy = false;
    if (OnDone)
        OnDone(std::move(picture));
}
