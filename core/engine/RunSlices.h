// Engines: how callers cut a long run into slices of time.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

// Cuts a long run into slices of about the same time, so that a caller can
// check for a stop or show progress between them. Slices of a fixed number of
// steps would not do: a rule may cover 10^12 steps in a microsecond.
class TRunSlices {
public:
    explicit TRunSlices(int64_t firstSlice) : FSlice(firstSlice) {}

    // The limit for the next slice of a run that stands at steps and ends at limit.
    int64_t Next(int64_t steps, int64_t limit)
    {
        FStart = std::chrono::steady_clock::now();
        return steps + std::min(FSlice, limit - steps);
    }
    // Called after the slice ran: slices that went quickly get longer, slow ones shorter.
    void Ran()
    {
        const auto took = std::chrono::steady_clock::now() - FStart;
        if (took < Quick && FSlice < MaxSlice)
            FSlice *= 2;
        else if (took > Slow && FSlice > MinSlice)
            FSlice /= 2;
    }

private:
    static constexpr auto Quick = std::chrono::milliseconds(10);
    static constexpr auto Slow = std::chrono::milliseconds(80);
    static constexpr int64_t MinSlice = int64_t(1) << 12;
    static constexpr int64_t MaxSlice = int64_t(1) << 62;
    int64_t FSlice;
    std::chrono::steady_clock::time_point FStart;
};
