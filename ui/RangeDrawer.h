#pragma once

#include "RangePicture.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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
    uint64_t FGeneration = 0; // of the last Start; touched on the window's thread only
    bool FBusy = false;
    std::atomic<uint64_t> FWanted{0}; // the generation the worker should be drawing

    std::mutex FMutex;
    std::condition_variable FWake;
    std::optional<std::pair<uint64_t, TRangeJob>> FPending;
    bool FQuit = false;
    std::thread FWorker;

    void Work();
    void Deliver(uint64_t generation, std::shared_ptr<const TRangePicture> picture);
};
