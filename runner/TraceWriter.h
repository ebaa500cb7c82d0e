#pragma once

#include "FastMachine.h"

#include <cstdint>
#include <ostream>
#include <vector>

// --trace for long runs: the machine records a slice of steps, and their
// lines are formatted in one pass into a large buffer that goes out in large
// writes, with no call into the machine per step.
class TTraceWriter {
public:
    explicit TTraceWriter(std::ostream& out);
    ~TTraceWriter();
    TTraceWriter(const TTraceWriter&) = delete;
    TTraceWriter& operator=(const TTraceWriter&) = delete;

    // The most steps one Run records.
    static constexpr int64_t Slice = int64_t(1) << 16;

    // Runs machine until it halts or Steps() reaches limit (at most Slice steps
    // on), one line per step made, also when the machine throws.
    void Run(TFastMachine& machine, int64_t limit);
    // Hands every line so far to the stream.
    void Flush();

private:
    std::ostream& FOut;
    std::vector<TStepRecord> FRecords;
    std::vector<char> FBuffer;
    size_t FUsed = 0;

    void WriteLines(const TFastMachine& machine, int64_t firstStep, size_t count, uint32_t state,
                    uint32_t written, bool left);
};
