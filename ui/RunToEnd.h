#pragma once

#include "Engine.h"
#include "QuendalImpl.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>

// How a run to the end came to its end.
struct TRunToEndResult {
    std::string Message; // the machine's message (the head left the tape), empty if none
    QString Failure;     // why the run could not go on, empty if it could
    // Failure only: writing the run's tape back failed half-way, so the
    // machine holds a mix of both and must be loaded afresh.
    bool MachineSpoilt = false;
    // The run paused right after a step of this breakpoint line; 0 if none stopped it.
    int64_t BreakpointLine = 0;
    // The run stopped because the machine was proven never to halt: what was found.
    std::string Endless;
    std::string EndlessProof; // and its proof, checked a second time, to check by hand
};

// Runs a machine with the fast engine on a worker thread until it halts or is
// stopped. From Start until Finish has returned the machine belongs to the
// worker: the window neither reads nor changes it meanwhile. A run that fails
// (memory, tape length) leaves the machine as it was before the run.
class TRunToEnd : public QObject {
    Q_OBJECT
public:
    using TEngineMaker = std::function<std::unique_ptr<TEngine>(TFastMachine&)>;

    explicit TRunToEnd(QObject* parent = nullptr);
    ~TRunToEnd() override;

    // On the window's thread, about ten times a second while the run goes on.
    std::function<void(const QString& state, int64_t steps)> OnProgress;
    // On the window's thread once the run has ended by itself; Finish then
    // returns at once. Not called for a run that Finish or Abandon stopped.
    std::function<void()> OnEnded;
    // The engine the worker runs (the fastest, by default); tests put a failing one here.
    TEngineMaker NewEngine;

    bool Running() const { return FThread.joinable(); }
    // Runs until the machine halts, has executed an instruction of one of breakLines
    // or has made limit steps; with detectLoops also until it is proven never to halt.
    void Start(TQuendal& machine, std::set<int64_t> breakLines = {},
               int64_t limit = std::numeric_limits<int64_t>::max(), bool detectLoops = false);
    // Stops the run where it stands unless it has ended already, and returns
    // once the machine holds the fields and tape reached.
    TRunToEndResult Finish();
    // Stops the run and writes nothing back: the window is closing.
    void Abandon();

private:
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FWriteBack{true};
    unsigned FRun = 0; // tells a late report of an earlier run from the current one
    TRunToEndResult FResult;
    std::set<int64_t> FBreakLines;
    int64_t FLimit = 0;
    bool FDetectLoops = false;

    void Work(TQuendal& machine, unsigned run);
    void RunEngine(TFastMachine& fast, unsigned run);
    void WriteBack(const TFastMachine& fast, TQuendal& machine);
    void Post(unsigned run, std::function<void()> report);
};
