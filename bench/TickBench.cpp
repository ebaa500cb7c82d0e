// The window's tick handler on tapes of growing length: a step, the status
// display and the visible part of the tape view, painted as the window paints it.
#include "MessageBoxes.h"
#include "QuietWindow.h"
#include "Unit1.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Walks to and fro between the two end cells for ever; the tape never grows.
TLineList Bouncer() { return {"*b\t_\t_,r\ta", "a\tx\tx,r\ta", "a\t_\t_,l\tc", "c\tx\tx,l\tc", "c\t_\t_,r\ta"}; }

void TimerTick(benchmark::State& state)
{
    const auto cells = static_cast<size_t>(state.range(0));
    TLineList tape(cells, "x");
    tape.front() = tape.back() = "_";

    TQuietBoxes boxes;
    TNoDialogs dialogs;
    TForm1 form(boxes, dialogs);
    form.show();
    form.FMachine->LoadProgram(Bouncer());
    form.FMachine->LoadTape(tape);
    form.FMachine->Reset();
    form.TimerTimer();
    QApplication::processEvents();

    for (auto _ : state) {
        form.TimerTimer();
        QApplication::processEvents(); // the repaint of what changed
    }
    benchmark::DoNotOptimize(form.FMachine->Steps);
    state.counters["picture_px"] = static_cast<double>(form.img_tape->Width());
    state.counters["kept_px"] = static_cast<double>(form.img_tape->Pixels().width());
}
BENCHMARK(TimerTick)->Arg(100)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
