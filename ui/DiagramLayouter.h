#pragma once

#include "DiagramLayout.h"
#include "LineList.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QTimer;

struct TDiagramResult {
    enum class TKind { Laid, TooLarge, Failed };
    TKind Kind = TKind::Laid;
    TStateDiagram Diagram;
    TDiagramLayout Layout;
};

// Lays programs out on a worker thread, the newest program first. A layout that
// takes longer than the budget is reported as too large; Graphviz cannot be
// stopped, so programs far beyond the budget are refused before it starts.
class TDiagramLayouter : public QObject {
    Q_OBJECT
public:
    explicit TDiagramLayouter(QObject* parent = nullptr);
    ~TDiagramLayouter() override;

    void Start(TLineList program);
    void SetBudget(std::chrono::milliseconds budget) { FBudget = budget; }

    // On the window's thread, once per Start that no later Start replaced.
    std::function<void(std::shared_ptr<const TDiagramResult>)> OnDone;

    static constexpr size_t MaxStates = 300;
    static constexpr size_t MaxEdges = 600;

private:
    std::chrono::milliseconds FBudget{2000};
    QTimer* FBudgetTimer;
    uint64_t FGeneration = 0; // of the last Start; touched on the window's thread only
    bool FAnswered = true;

    std::mutex FMutex;
    std::condition_variable FWake;
    std::optional<std::pair<uint64_t, TLineList>> FPending;
    bool FQuit = false;
    std::thread FWorker;

    void Work();
    void Deliver(uint64_t generation, std::shared_ptr<const TDiagramResult> result,
                 std::chrono::steady_clock::duration took);
    void Answer(std::shared_ptr<const TDiagramResult> result);
};
