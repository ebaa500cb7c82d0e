/*
 * Lays out state diagrams on one worker thread and answers within a time budget. Start numbers the
 * program, leaves it in FPending and starts the timer; Work picks it up and queues the result back
 * to this object's thread. There Deliver drops results of replaced programs, and Answer passes on
 * whichever comes first, the result or the timer's refusal. FPending and FQuit are shared under
 * FMutex.
 */
#include "DiagramLayouter.h"

#include <QTimer>

namespace {

std::shared_ptr<TDiagramResult> Lay(const TLineList& program)
{
    auto result = std::make_shared<TDiagramResult>();
    result->Diagram = BuildStateDiagram(program);
    if (result->Diagram.States.size() > TDiagramLayouter::MaxStates ||
        result->Diagram.Edges.size() > TDiagramLayouter::MaxEdges) {
        result->Kind = TDiagramResult::TKind::TooLarge;
        return result;
    }
    try {
        result->Layout = LayOutDiagram(result->Diagram);
    } catch (const TLayoutError&) {
        result->Kind = TDiagramResult::TKind::Failed;
    }
    return result;
}

std::shared_ptr<const TDiagramResult> TooLarge()
{
    auto result = std::make_shared<TDiagramResult>();
    result->Kind = TDiagramResult::TKind::TooLarge;
    return result;
}

} // namespace

// FWorker is declared last, so its thread starts when the mutex, the condition and the pending
// slot exist.
TDiagramLayouter::TDiagramLayouter(QObject* parent)
    : QObject(parent)
    , FBudgetTimer(new QTimer(this))
    , FWorker([this] { Work(); })
{
    FBudgetTimer->setSingleShot(true);
    connect(FBudgetTimer, &QTimer::timeout, this, [this] { Answer(TooLarge()); });
}

TDiagramLayouter::~TDiagramLayouter()
{
    {
        const std::lock_guard lock(FMutex);
        FQuit = true;
        FPending.reset();
    }
    FWake.notify_one();
    // Waits for a layout under way to finish.
    FWorker.join();
}

void TDiagramLayouter::Start(TLineList program)
{
    ++FGeneration;
    FAnswered = false;
    {
        const std::lock_guard lock(FMutex);
        // Overwrites a program the worker has not taken yet.
        FPending.emplace(FGeneration, std::move(program));
    }
    FWake.notify_one();
    FBudgetTimer->start(FBudget);
}

void TDiagramLayouter::Work()
{
    for (;;) {
        std::unique_lock lock(FMutex);
        FWake.wait(lock, [this] { return FQuit || FPending; });
        if (FQuit)
            return;
        const auto [generation, program] = std::move(*FPending);
        FPending.reset();
        // Unlocked before the long part, so that Start does not wait for a layout.
        lock.unlock();

        const auto began = std::chrono::steady_clock::now();
        std::shared_ptr<const TDiagramResult> result;
        try {
            result = Lay(program);
        } catch (const std::bad_alloc&) {
            result = TooLarge();
        }
        const auto took = std::chrono::steady_clock::now() - began;
        // Dropped with this object if the window is gone by then.
        QMetaObject::invokeMethod(
            this, [this, generation, result, took] { Deliver(generation, result, took); }, Qt::QueuedConnection);
    }
}

void TDiagramLayouter::Deliver(uint64_t generation, std::shared_ptr<const TDiagramResult> result,
                               std::chrono::steady_clock::duration took)
{
    if (generation != FGeneration)
        return;
    // Catches a late result that arrives ahead of the timer's event: 2100 ms against a budget of
    // 2000 counts as too large.
    Answer(took > FBudget ? TooLarge() : std::move(result));
}

void TDiagramLayouter::Answer(std::shared_ptr<const TDiagramResult> result)
{
    if (FAnswered)
        return;
    FAnswered = true;
    FBudgetTimer->stop();
    if (OnDone)
        OnDone(std::move(result));
}
