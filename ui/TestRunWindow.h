#pragma once

#include "LineList.h"
#include "ModelGrading.h"
#include "TestCase.h"
#include "TestFile.h"

#include <QWidget>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCounterexampleView;

// A window of its own that runs a test file's cases against a program on a worker
// thread and lists each case as it ends: ✓ or ✗, input, expectations and what happened.
// Generated words are grouped by length; the shortest that failed shows above the list.
class TTestRunWindow : public QWidget {
    Q_OBJECT
public:
    explicit TTestRunWindow(QWidget* parent = nullptr);
    ~TTestRunWindow() override;

    // Stops a run still going on, then runs the file's model solution, if it names one, and
    // every case on a program of its own, all on the worker.
    void Start(const TLineList& program, TTestFileRead file, const QString& fileName);
    // Stops the run and waits for the worker.
    void Stop();
    bool Running() const { return FWorker.joinable() && !FDone; }

    QTreeWidget* List() const { return FList; }
    QLabel* Summary() const { return FSummary; }
    QPushButton* RunAgainButton() const { return FRunAgain; }
    TCounterexampleView* Counterexample() const { return FCounterexample; }

signals:
    void finished();
    // The model solution failed a written case, as a test file's line ("Zeile N: …"); nothing was run.
    void modelFailed(const QString& lineError);
    // The input tape of a double-clicked case, one cell per line, the blank last.
    void inputChosen(const TLineList& tape);
    // "Erneut ausführen" or F5: the owner reads the file again and calls Start.
    void runAgainRequested();

private:
    QLabel* FSummary;
    QTreeWidget* FList;
    QPushButton* FRunAgain;
    TCounterexampleView* FCounterexample;
    std::vector<TTestCase> FCases;
    TProgramOutcome FOutcome;                    // of the current run, in the order of the cases
    std::map<size_t, QTreeWidgetItem*> FGroups; // generated words by length
    QTreeWidgetItem* FCounterexampleItem = nullptr;
    std::thread FWorker;
    std::atomic<bool> FStop{false};
    bool FDone = true;
    bool FModelRunning = false;
    size_t FPassed = 0, FShown = 0;
    unsigned FRun = 0; // tells a late result of an earlier run from the current one

    void Work(TLineList program, std::optional<TLineList> model, std::string modelName, unsigned run);
    // On the worker: false when the run was stopped or the model failed (then reported).
    bool ApplyModelOnWorker(const std::optional<TLineList>& model, const std::string& modelName, unsigned run);
    void Show(unsigned run, size_t index, const TCaseResult& result);
    void Finish(unsigned run, const QString& failure);
    void ShowSummary();
    void ChooseInput(QTreeWidgetItem* item);
    void ChooseCase(size_t index);
    QTreeWidgetItem* ParentFor(const TTestCase& test);
    void CountInGroup(QTreeWidgetItem* group, const TCaseResult& result);
    void ShowCounterexample();
    void WidenToColumns();
    void GrowBy(int extra);
};
