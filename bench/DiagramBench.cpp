// The state diagram: Graphviz's layout of programs of growing size, and what the
// highlighting adds to the window's tick, measured beside the tick without it.
#include "DiagramLayout.h"
#include "DiagramWindow.h"
#include "MessageBoxes.h"
#include "QuietWindow.h"
#include "Unit1.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

// States in a ring, each with a second instruction jumping ahead: two edges per state.
TLineList Ring(int states)
{
    TLineList program;
    for (int i = 0; i < states; ++i) {
        const std::string name = "q" + std::to_string(i);
        program.push_back((i == 0 ? "*" : "") + name + "\t1\t0,r\tq" + std::to_string((i + 1) % states));
        program.push_back(name + "\t0\t1,l\tq" + std::to_string((i * 7 + 3) % states));
    }
    return program;
}

void Layout(benchmark::State& state)
{
    const TStateDiagram diagram = BuildStateDiagram(Ring(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOutDiagram(diagram));
    state.counters["edges"] = double(diagram.Edges.size());
}
BENCHMARK(Layout)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// States in a row as sweeping machines have them: each loops over one symbol, moves on at
// another and goes back at a third; three edges per state.
TLineList Chain(int states)
{
    TLineList program;
    for (int i = 0; i < states; ++i) {
        const std::string name = "q" + std::to_string(i);
        program.push_back((i == 0 ? "*" : "") + name + "\t1\t1,r\t" + name);
        program.push_back(name + "\t0\t1,r\tq" + std::to_string((i + 1) % states));
        program.push_back(name + "\t_\t_,l\tq" + std::to_string(i > 0 ? i - 1 : 0));
    }
    return program;
}

void LayoutChain(benchmark::State& state)
{
    const TStateDiagram diagram = BuildStateDiagram(Chain(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOutDiagram(diagram));
    state.counters["edges"] = double(diagram.Edges.size());
}
BENCHMARK(LayoutChain)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Walks to and fro between the two end cells; 4 states, 5 edges.
TLineList Bouncer() { return {"*b\t_\t_,r\ta", "a\tx\tx,r\ta", "a\t_\t_,l\tc", "c\tx\tx,l\tc", "c\t_\t_,r\ta"}; }

void Tick(benchmark::State& state)
{
    const bool withDiagram = state.range(0) != 0;
    TQuietBoxes boxes;
    TNoDialogs dialogs;
    TForm1 form(boxes, dialogs);
    TLineList tape(100, "x");
    tape.front() = tape.back() = "_";
    form.show();
    form.FMachine->LoadProgram(Bouncer());
    form.FMachine->LoadTape(tape);
    form.FMachine->Reset();
    form.FDiagram->SetProgram(Bouncer());
    if (withDiagram) {
        form.but_diagramClick();
        QElapsedTimer waited;
        waited.start();
        while (!form.FDiagram->ShowsDiagram() && waited.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (!form.FDiagram->ShowsDiagram())
            state.SkipWithError("no layout");
    }
    QApplication::processEvents();
    for (auto _ : state) {
        form.TimerTimer();
        QApplication::processEvents(); // the repaint of what changed, the diagram's too
    }
}
BENCHMARK(Tick)->ArgName("diagram")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The highlight alone: the diagram's part of a tick, with its repaint.
void Highlight(benchmark::State& state)
{
    TQuietBoxes boxes;
    TNoDialogs dialogs;
    TForm1 form(boxes, dialogs);
    form.FDiagram->SetProgram(Bouncer());
    form.but_diagramClick();
    QElapsedTimer waited;
    waited.start();
    while (!form.FDiagram->ShowsDiagram() && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const std::pair<std::string, int64_t> steps[] = {{"a", 1}, {"a", 2}, {"c", 3}, {"c", 4}};
    size_t i = 0;
    for (auto _ : state) {
        form.FDiagram->ShowMachine(steps[i].first, steps[i].second);
        i = (i + 1) % std::size(steps);
        QApplication::processEvents();
    }
}
BENCHMARK(Highlight)->Unit(benchmark::kMicrosecond);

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
