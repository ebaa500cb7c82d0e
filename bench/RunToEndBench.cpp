// "Bis Ende" on a machine that leaves 10,000,000 cells: how long the run takes,
// how long the window's event loop ever waits meanwhile, what a step and a
// scroll of the tape view cost afterwards, and the process's peak memory.
#include "BenchMachines.h"
#include "EditorLines.h"
#include "Engine.h"
#include "MessageBoxes.h"
#include "QuietWindow.h"
#include "RunToEnd.h"
#include "Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int64_t cells = argc > 1 ? std::atoll(argv[1]) : 10'000'000;

    TQuietBoxes boxes;
    TNoDialogs dialogs;
    TForm1 form(boxes, dialogs);
    form.show();
    SetEditorLines(*form.memo_program, ShiftingCounter());
    SetEditorLines(*form.memo_tape, ShiftingCounterTape(cells - ShiftingCounterBits - 2));
    QApplication::processEvents();
    const long before = PeakMegabytes();

    // A 10 ms timer stands for the user: the longest wait between its ticks.
    QElapsedTimer sinceTick;
    double longestWait = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestWait = std::max(longestWait, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    ticker.start(10);
    sinceTick.start();

    const double run = Milliseconds([&] {
        form.but_toend->click();
        while (boxes.Shown == 0 && boxes.Errors == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    ticker.stop();
    if (boxes.Errors > 0)
        return 1;
    QApplication::processEvents();

    const double step = Milliseconds([&] {
        form.Button1->click(); // halted: the box again, and the tape redrawn
        QApplication::processEvents();
    });
    QScrollBar& bar = *form.ScrollBox1->horizontalScrollBar();
    const double scroll = Milliseconds([&] {
        bar.setValue(bar.maximum());
        QApplication::processEvents();
    });

    // One step back runs the loaded machine again to the step before; the next comes from records.
    const int64_t stepsBeforeBack = form.FMachine->Steps;
    const double firstBack = Milliseconds([&] {
        form.but_back->click(); // the worker runs the machine again
        while (form.FRunToEnd->Running())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    const double secondBack = Milliseconds([&] {
        form.but_back->click();
        QApplication::processEvents();
    });
    if (form.FMachine->Steps != stepsBeforeBack - 2)
        std::printf("step back went wrong: %lld steps\n", static_cast<long long>(form.FMachine->Steps));

    const long peak = PeakMegabytes();

    // The same run by the engine alone, as quendal-run does it, for comparison.
    TQuendal machine;
    machine.LoadProgram(ShiftingCounter());
    machine.LoadTape(ShiftingCounterTape(cells - ShiftingCounterBits - 2));
    machine.Reset();
    const double alone = Milliseconds([&] {
        TFastMachine fast(machine);
        RunEngine(fast, TEngineKind::Auto, INT64_MAX);
    });

    std::printf("cells %zu, steps %lld before stepping back\n", form.FMachine->Tape.size(),
        static_cast<long long>(stepsBeforeBack));
    std::printf("run to the end: %.0f ms, the engine alone: %.0f ms (%.2fx)\n", run, alone, run / alone);
    std::printf("longest wait of the event loop during the run: %.0f ms\n", longestWait);
    std::printf("afterwards a step: %.1f ms, a scroll to the tape's far end: %.1f ms\n", step, scroll);
    std::printf("then one step back: %.0f ms (%.2fx the run), the next step back: %.2f ms\n", firstBack,
        firstBack / run, secondBack);
    std::printf("peak memory: %ld MB before the run, %ld MB after it\n", before, peak);
    return 0;
}
