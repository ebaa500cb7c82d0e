// The Verlauf window's cost to the run it draws: a timer run's ticks, and Bis Ende, each
// with the window closed and open, side by side in rounds that alternate.
#include "BenchMachines.h"
#include "EditorLines.h"
#include "HistoryWindow.h"
#include "MessageBoxes.h"
#include "QuietWindow.h"
#include "RunToEnd.h"
#include "Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Sweeps to and fro between a marker and a row of x that grows by one cell at each turn.
const TLineList Sweeper = {"*l\t<\t<,r\tr", "l\tx\tx,l\tl", "r\tx\tx,r\tr", "r\t_\tx,l\tl"};

double ThreadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Wait(const std::function<bool()>& done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

struct TBench {
    TQuietBoxes boxes;
    TNoDialogs dialogs;
    TForm1 form{boxes, dialogs};

    void Show(bool history)
    {
        if (history)
            form.but_history->click();
        else
            form.FHistoryWindow->hide();
        QApplication::processEvents();
    }

    // Microseconds a tick, over ticks ticks from Start, the event loop turned after each as the timer
    // does: on the clock, and of the window thread's CPU time (the worker that draws has its own).
    std::pair<double, double> Ticks(int ticks)
    {
        SetEditorLines(*form.memo_program, Sweeper);
        SetEditorLines(*form.memo_tape, {"<", "_"});
        form.but_resetClick();
        QElapsedTimer clock;
        clock.start();
        const double cpu = ThreadCpuMicroseconds();
        for (int i = 0; i < ticks; ++i) {
            form.TimerTimer();
            QApplication::processEvents();
        }
        if (form.FMachine->Halted)
            std::fprintf(stderr, "the sweep halted: the ticks measured nothing\n");
        return {clock.nsecsElapsed() / 1e3 / ticks, (ThreadCpuMicroseconds() - cpu) / ticks};
    }

    // Milliseconds of Bis Ende from the click to the box; then until the window shows the whole run.
    std::pair<double, double> ToEnd(int64_t count)
    {
        SetEditorLines(*form.memo_program, ShiftingCounter());
        SetEditorLines(*form.memo_tape, ShiftingCounterTape(count));
        form.but_resetClick();
        const int shown = boxes.Shown;
        QElapsedTimer clock;
        clock.start();
        form.but_toend->click();
        Wait([&] { return boxes.Shown > shown || boxes.Errors > 0; });
        const double run = clock.nsecsElapsed() / 1e6;
        if (!form.FHistoryWindow->isVisible())
            return {run, 0};
        Wait([&] {
            const TRangePicture* picture = form.FHistoryWindow->Picture();
            return picture && picture->Grid.Moments().back() == form.FMachine->Steps;
        });
        return {run, clock.nsecsElapsed() / 1e6};
    }

    // Milliseconds to go to step of the run, as a click on its row does.
    double GoTo(int64_t step)
    {
        QElapsedTimer clock;
        clock.start();
        form.GoToStep(step);
        Wait([&] { return !form.FRunToEnd->Running(); });
        return form.FMachine->Steps == step ? clock.nsecsElapsed() / 1e6 : -1;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int64_t count = argc > 2 ? std::atoll(argv[2]) : 1'000'000;
    constexpr int Ticks = 3000;

    TBench bench;
    bench.form.show();
    std::vector<double> tickClosed, tickOpen, cpuClosed, cpuOpen, runClosed, runOpen, pictureOpen, middle, last;
    for (int round = 0; round < rounds; ++round)
        for (const bool open : {false, true}) {
            bench.Show(open);
            const auto [tick, cpu] = bench.Ticks(Ticks);
            (open ? tickOpen : tickClosed).push_back(tick);
            (open ? cpuOpen : cpuClosed).push_back(cpu);
            const auto [run, picture] = bench.ToEnd(count);
            (open ? runOpen : runClosed).push_back(run);
            if (open) {
                pictureOpen.push_back(picture);
                const int64_t end = bench.form.FMachine->Steps;
                middle.push_back(bench.GoTo(end / 2));
                last.push_back(bench.GoTo(end - 1));
            }
        }
    if (bench.boxes.Errors > 0)
        return 1;
    std::printf("medians of %d rounds, window closed / open:\n", rounds);
    std::printf("tick (%d ticks from Start, a growing sweep):  %.1f us / %.1f us  (%.3fx)\n", Ticks,
                Median(tickClosed), Median(tickOpen), Median(tickOpen) / Median(tickClosed));
    std::printf("  of it the window thread's CPU time:          %.1f us / %.1f us  (%.3fx)\n", Median(cpuClosed),
                Median(cpuOpen), Median(cpuOpen) / Median(cpuClosed));
    std::printf("Bis Ende (%lld steps), click to box:        %.0f ms / %.0f ms  (%.3fx)\n",
                static_cast<long long>(bench.form.FMachine->Steps), Median(runClosed), Median(runOpen),
                Median(runOpen) / Median(runClosed));
    std::printf("  the window shows the whole run after:       %.0f ms\n", Median(pictureOpen));
    std::printf("  then a click goes to the middle / the step before the end: %.0f ms / %.0f ms\n", Median(middle),
                Median(last));
    return 0;
}
