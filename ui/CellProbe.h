#pragma once

#include "NewestJobWorker.h"
#include "RangePicture.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Answers what a cell held after a step on a worker thread, the newest question only:
// a step billions of steps before the last one asked runs the machine again from the start.
class TCellProbe : public QObject {
    Q_OBJECT
public:
    explicit TCellProbe(QObject* parent = nullptr);
    ~TCellProbe() override;

    // fresh stands where the run starts; the probe takes it where it must start again.
    void Ask(int64_t step, uint64_t cell, std::function<std::unique_ptr<TFastMachine>()> fresh);
    // A new run: the next question starts afresh.
    void Forget();

    // On the window's thread, for the last question asked.
    std::function<void(int64_t step, uint64_t cell, const std::string& symbol)> OnAnswer;

private:
    struct TQuestion {
        int64_t Step = 0;
        uint64_t Cell = 0;
        std::unique_ptr<TFastMachine> Fresh; // where the probe must start again
    };
    std::optional<int64_t> FLastStep; // where the probe may stand, seen from the window
    TRunProbe FProbe; // the worker's
    TNewestJobWorker<TQuestion> FWorker; // last: its thread uses the rest

    void Answer(TQuestion& question, uint64_t generation);
};
