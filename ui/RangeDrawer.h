#pragma once

#include "NewestJobWorker.h"
#include "RangePicture.h"

#include <QObject>

#include <functional>
#include <memory>

// What to draw: steps First..Last of the run from Fresh to End, Width x Height.
struct TRangeJob {
    std::shared_ptr<TFastMachine> Fresh;
    std::shared_ptr<const TFastMachine> End;
    int Width = 1, Height = 1;
    int64_t First = 0, Last = 0;
};

// Draws pictures of runs on a worker thread, the newest job only: a new job stops
// the one being drawn, which may have to re-run billions of steps.
class TRangeDrawer : public QObject {
    Q_OBJECT
public:
    explicit TRangeDrawer(QObject* parent = nullptr);
    ~TRangeDrawer() override;

    void Start(TRangeJob job);
    bool Busy() const { return FBusy; }

    // On the window's thread, once per Start that no later Start replaced.
    std::function<void(std::shared_ptr<const TRangePicture>)> OnDone;

private:
    bool FBusy = false;
    TNewestJobWorker<TRangeJob> FWorker; // last: its thread uses the rest

    void Draw(const TRangeJob& job, uint64_t generation);
    void Deliver(uint64_t generation, std::shared_ptr<const TRangePicture> picture);
};
