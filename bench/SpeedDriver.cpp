// Times the five-state busy beaver three ways in one process and prints the
// ratios, then measures the peak memory of quendal-run writing 10 million cells,
// then loading a big tape, a long trace and a batch against their baselines.
//   quendal-speed [busy-beaver] [memory] [big-tape] [trace] [batch] [engines]   (none: all)
#include "BenchMachines.h"
#include "ChildRun.h"
#include "EngineSpeed.h"
#include "RunnerSpeed.h"
#include "QuendalImpl.h"
#include "Runner.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteLines(const fs::path& path, const TLineList& lines)
{
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines)
        file << line << '\n';
}

// Checks all three step counts before printing any speed, and returns 1 if one is wrong.
int BusyBeaver()
{
    const fs::path dir = fs::temp_directory_path() / ("quendal-speed-" + std::to_string(getpid()));
    fs::create_directories(dir);
    WriteLines(dir / "bb5.txt", BusyBeaverProgram());
    WriteLines(dir / "bb5-tape.txt", BusyBeaverTape());
    const std::vector<std::string> args = {"--json", (dir / "bb5.txt").string(), (dir / "bb5-tape.txt").string()};

    // Each keeps the shortest of its three rounds, which is the one least disturbed by other work.
    double plain = 1e9, runner = 1e9;
    long long plainSteps = 0;
    std::string report;
    for (int round = 0; round < 3; ++round) {
        plain = std::min(plain, Seconds([&] { plainSteps = PlainBusyBeaver(); }));
        // The time covers the whole call within this process: reading both files, the run and the
        // JSON report.
        runner = std::min(runner, Seconds([&] {
                              std::ostringstream out, err;
                              RunQuendal(args, out, err);
                              report = out.str();
                          }));
    }
    TQuendal machine;
    // Timed once only, loading included; it calls Step for every single step, without the fast
    // path.
    const double literal = Seconds([&] {
        machine.LoadProgram(BusyBeaverProgram());
        machine.LoadTape(BusyBeaverTape());
        machine.Reset();
        while (!machine.Halted)
            machine.Step();
    });
    fs::remove_all(dir);

    // The walk takes one step per padding cell and one over S, then come the beaver's own steps
    // and the halting one. With 1,000 padding cells and 47,176,870 steps this would be 47,177,872.
    const long long expected = BusyBeaverPadding + 1 + BusyBeaverSteps + 1;
    // The comma at the end makes the number match as a whole; without it, 12 would also be found
    // in 123.
    const std::string steps = "\"Steps\":" + std::to_string(expected) + ",";
    if (plainSteps != BusyBeaverSteps || machine.Steps != expected || report.find(steps) == std::string::npos) {
        std::fprintf(stderr, "wrong step count\n");
        return 1;
    }
    std::printf("busy beaver 5: %lld machine steps (+%d walk, +1 halting step)\n", BusyBeaverSteps,
                BusyBeaverPadding + 1);
    std::printf("  plain integer simulator  %7.3f s  %6.1f M steps/s\n", plain, plainSteps / plain / 1e6);
    std::printf("  quendal-run (fast path)  %7.3f s  %6.1f M steps/s  %.2fx the plain loop\n", runner,
                expected / runner / 1e6, runner / plain);
    std::printf("  TQuendal::Step           %7.3f s  %6.1f M steps/s  %.1fx slower than quendal-run\n", literal,
                expected / literal / 1e6, literal / runner);
    return 0;
}

// Peak memory first, wall time second: the bindings in Memory depend on this order.
std::pair<double, double> Child(const std::vector<std::string>& args)
{
    const TChildResult run = RunQuendalChild(args);
    return {run.PeakMB, run.Seconds};
}

// Measures a long and a very short run of the same program, so that the difference is what the
// cells cost.
int Memory()
{
    const fs::path dir = fs::temp_directory_path() / ("quendal-memory-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The machine writes 1 on each blank and moves right forever, so only --max-steps ends it and
    // every step adds a cell.
    WriteLines(dir / "writer.txt", {"*w\t_\t1,r\tw"});
    WriteLines(dir / "tape.txt", {"_"});
    const std::string program = (dir / "writer.txt").string(), tape = (dir / "tape.txt").string();
    const std::string out = (dir / "out.txt").string();

    const auto [baseline, baseTime] = Child({"--max-steps", "10", "--json", program, tape});
    const auto [peak, seconds] = Child({"--max-steps", "10000000", "--json", "--tape-out", out, program, tape});
    // The file has to be measured before the directory is removed.
    const auto bytes = fs::file_size(out);
    fs::remove_all(dir);
    // Ten million written cells and the blank one under the head.
    const double cells = 10'000'001;
    std::printf("10,000,001 cells written, --json and --tape-out (%.0f MB file): %.2f s\n", bytes / 1e6, seconds);
    // A difference of 10 MB between the two peaks would be 10,485,760 bytes over 10,000,001 cells,
    // or 1.05 bytes each.
    std::printf("  peak resident memory %.1f MB, %.1f MB for a 10-step run: %.2f bytes per cell\n", peak, baseline,
                (peak - baseline) * 1024 * 1024 / cells);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Several names run those in one go, in this order.
    const std::vector<std::string> names(argv + 1, argv + argc);
    // Without arguments, or with "all" among them, everything runs.
    const auto wanted = [&](const char* name) {
        return names.empty() || std::find(names.begin(), names.end(), "all") != names.end() ||
               std::find(names.begin(), names.end(), name) != names.end();
    };
    // The statuses are combined with OR, so a failed benchmark does not stop the later ones but
    // still makes the process fail.
    int status = 0;
    if (wanted("busy-beaver"))
        status |= BusyBeaver();
    if (wanted("memory"))
        status |= Memory();
    if (wanted("big-tape"))
        status |= BigTape();
    if (wanted("trace"))
        status |= Trace();
    if (wanted("batch"))
        status |= Batch();
    if (wanted("engines"))
        status |= Engines();
    return status;
}
