#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// A worker thread for jobs of which only the newest matters: a job posted replaces one not
// begun yet, and the job being done learns from Stale that it should stop. Generations count
// the jobs; Post and Drop are for one thread (the window's) only.
template <typename TJob> class TNewestJobWorker {
public:
    // work runs on the worker, one job at a time, with the job's generation.
    explicit TNewestJobWorker(std::function<void(TJob& job, uint64_t generation)> work)
        : FWork(std::move(work)), FThread([this] { Loop(); })
    {
    }

    ~TNewestJobWorker()
    {
        {
            const std::lock_guard lock(FMutex);
            FQuit = true;
            FPending.reset();
        }
        FWanted = 0;
        FWake.notify_one();
        FThread.join();
    }

    // take, if given, may move what the new job still needs from the job it replaces,
    // which was never begun.
    void Post(TJob job, const std::function<void(TJob& replaced, TJob& job)>& take = {})
    {
        FWanted = ++FGeneration;
        {
            const std::lock_guard lock(FMutex);
            if (FPending && take)
                take(FPending->second, job);
            FPending.emplace(FGeneration, std::move(job));
        }
        FWake.notify_one();
    }

    // The job being done, and any result of it on its way, are no longer wanted.
    void Drop() { FWanted = ++FGeneration; }

    // The generation of the last job posted or dropped.
    uint64_t Generation() const { return FGeneration; }
    // For the worker: whether a newer job was posted, or one dropped, since generation.
    bool Stale(uint64_t generation) const { return FWanted != generation; }

private:
    std::function<void(TJob&, uint64_t)> FWork;
    uint64_t FGeneration = 0;
    std::atomic<uint64_t> FWanted{0};
    std::mutex FMutex;
    std::condition_variable FWake;
    std::optional<std::pair<uint64_t, TJob>> FPending;
    bool FQuit = false;
    std::thread FThread; // last: it starts once the rest is made

    void Loop()
    {
        for (;;) {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [this] { return FQuit || FPending; });
            if (FQuit)
                return;
            auto [generation, job] = std::move(*FPending);
            FPending.reset();
            lock.unlock();
            FWork(job, generation);
        }
    }
};
