// quendal-grading-bench: grading 100 programs against 100 cases in one quendal-run
// --tests call, against running the same machines one by one in one process
// (a program loaded, a tape loaded, the fast machine run by the default engine).
// Each side is a whole process; the best of a few alternate turns by CPU time.

#include "ChildRun.h"
#include "Engine.h"
#include "FastMachine.h"
#include "QuendalImpl.h"
#include "TextFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Programs = 100, Cases = 100, Rounds = 3;
constexpr int64_t StepLimit = 100'000;

// Erases a row of 1s behind the marker 0 from its right end, walking back to the
// marker after each: about 2 n^2 steps for n ones. Every tenth program never erases
// and runs into the step limit. Each has its own number of idle instructions.
std::string ProgramText(int number)
{
    const bool broken = number % 10 == 9;
    std::string text = "*R\t0\t0,r\tR\nR\t1\t1,r\tR\nR\t_\t_,l\tE\n";
    text += broken ? "E\t1\t1,l\tL\n" : "E\t1\t_,l\tL\n";
    text += "E\t0\t0,r\tH\nL\t1\t1,l\tL\nL\t0\t0,r\tR\n";
    for (int i = 0; i < number * 10; ++i)
        text += "I" + std::to_string(i) + "\tx\tx,r\tI" + std::to_string(i + 1) + "\n";
    return text + "#H\t\t\t\n";
}

// n ones for the case with this number: 2 to 314, the last 99,541 steps.
int Ones(int number) { return 2 + number * 312 / (Cases - 1); }

std::string TestFileText()
{
    std::string text = "Schrittgrenze: " + std::to_string(StepLimit) + "\n";
    for (int i = 0; i < Cases; ++i)
        text += "0" + std::string(size_t(Ones(i)), '1') + "\tBand=0\tEndzustand\tPosition=1\n";
    return text;
}

int RunOneByOne(const std::vector<std::string>& programFiles)
{
    int64_t steps = 0;
    for (const std::string& file : programFiles) {
        const TLineList program = ReadTextFileLines(file);
        for (int i = 0; i < Cases; ++i) {
            TQuendal machine;
            machine.LoadProgram(program);
            TLineList tape(size_t(Ones(i)) + 1, "1");
            tape[0] = "0";
            tape.push_back("_");
            machine.LoadTape(tape);
            machine.Reset();
            TFastMachine fast(machine);
            RunEngine(fast, TEngineKind::Auto, StepLimit);
            steps += fast.Steps();
        }
    }
    std::printf("%lld\n", static_cast<long long>(steps));
    return steps > 0 ? 0 : 1;
}

} // namespace

int main()
{
    const fs::path dir = fs::temp_directory_path() / ("quendal-grading-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::string> args = {"--tests", (dir / "tests.txt").string()};
    std::ofstream(args[1], std::ios::binary) << TestFileText();
    std::vector<std::string> programFiles;
    for (int p = 0; p < Programs; ++p) {
        programFiles.push_back((dir / ("program-" + std::to_string(p) + ".txt")).string());
        std::ofstream(programFiles.back(), std::ios::binary) << ProgramText(p);
    }
    args.insert(args.end(), programFiles.begin(), programFiles.end());

    TChildResult graded, single;
    bool failed = false;
    for (int round = 0; round < Rounds; ++round) {
        const TChildResult a = RunQuendalChild(args);
        const TChildResult b = RunChild([&] { return RunOneByOne(programFiles); });
        failed = failed || a.Status != 4 || b.Status != 0; // every tenth program fails its cases
        KeepFaster(graded, a, &TChildResult::CpuSeconds);
        KeepFaster(single, b, &TChildResult::CpuSeconds);
    }
    fs::remove_all(dir);
    if (failed) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("%d programs x %d cases, up to %lld steps each\n", Programs, Cases, static_cast<long long>(StepLimit));
    std::printf("  quendal-run --tests, one call      %7.3f s CPU (%.3f s wall)\n", graded.CpuSeconds, graded.Seconds);
    std::printf("  the same machines one by one      %7.3f s CPU (%.3f s wall)\n", single.CpuSeconds, single.Seconds);
    std::printf("  ratio %.2f\n", graded.CpuSeconds / single.CpuSeconds);
    return 0;
}
