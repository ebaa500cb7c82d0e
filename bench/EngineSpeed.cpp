/*
 * Times the step, macro and auto engines against each other, first inside this process and then as
 * whole quendal-run processes. In-process cases load one machine, copy it into a fresh fast
 * machine each round and compare the end states as strings; process cases go through program and
 * tape files in a temporary directory and are charged the child's CPU time. Every figure is the
 * least of several rounds, which drops rounds disturbed by other work. Engines drives it all: it
 * creates the directory first, since the children read their input there, and removes it last.
 */
#include "EngineSpeed.h"

#include "BenchMachines.h"
#include "Engine.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Rounds = 5;

// The process clock counts the CPU time of all threads and leaves out time spent waiting, so an
// engine cannot look faster by spreading its work over threads.
double CpuSeconds(const auto& work)
{
    const auto now = [] {
        timespec time{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
    };
    const double start = now();
    work();
    return now() - start;
}

void WriteFile(const fs::path& path, const TLineList& lines)
{
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines)
        file << line << '\n';
}

struct TMachineCase {
    const char* name;
    TLineList program, tape;
    int64_t steps;
};

// Steps, state and tape at the end, to check that every engine ends alike.
std::string Outcome(const TFastMachine& machine)
{
    // The scalars come first, then one character per symbol from '0' to 'o'. The remainder keeps
    // it printable: symbol 70 gives 70 % 64 = 6, so '6', the same as symbol 6.
    std::string outcome = std::to_string(machine.Steps()) + ' ' + machine.State() + ' ' +
                          std::to_string(machine.Position()) + ' ' + std::to_string(machine.TapeSize());
    machine.ForEachSymbol([&](uint32_t symbol) { outcome += char('0' + symbol % 64); });
    return outcome;
}

// Best CPU time of running the case with kind in this process, the fast machine built outside the timing.
double TimeEngine(const TMachineCase& c, TEngineKind kind, std::string& outcome)
{
    TQuendal machine;
    machine.LoadProgram(c.program);
    machine.LoadTape(c.tape);
    machine.Reset();
    // Larger than any real round, so the first one always replaces it.
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        // A run advances the fast machine, so each round needs a new one from the reset machine; a
        // reused one would go on from where the last round ended.
        TFastMachine fast(machine);
        best = std::min(best, CpuSeconds([&] { RunEngine(fast, kind, c.steps); }));
        outcome = Outcome(fast);
    }
    return best;
}

int CompareInProcess(const TMachineCase& c)
{
    std::string step, macro, automatic;
    const double stepTime = TimeEngine(c, TEngineKind::Step, step);
    const double macroTime = TimeEngine(c, TEngineKind::Macro, macro);
    const double autoTime = TimeEngine(c, TEngineKind::Auto, automatic);
    std::printf("  %-44s step %8.4f s  macro %8.4f s (%7.2fx)  auto %8.4f s (%7.2fx)\n", c.name, stepTime, macroTime,
                stepTime / macroTime, autoTime, stepTime / autoTime);
    // The step engine's outcome is the reference for the other two. The ratios above are relative
    // to it as well: 2 s for step and 0.5 s for macro print as 4.00x.
    if (macro != step || automatic != step) {
        std::fprintf(stderr, "%s: the engines end differently\n", c.name);
        return 1;
    }
    return 0;
}

// CPU time of quendal-run as a whole process, started without copying this
// process first (a fork's copy would be charged to the child).
double SpawnSeconds(const std::vector<std::string>& args)
{
    // The pointers borrow from args, which must outlive the spawn. The casts only satisfy the
    // char* signature, and the list has to end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(QUENDAL_RUN_PATH)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's JSON would otherwise land in the middle of this report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    rusage usage{};
    int status = 0;
    // wait4 reports the usage of this one child, where getrusage would give the sum over all
    // children waited for so far.
    if (posix_spawn(&child, QUENDAL_RUN_PATH, &actions, nullptr, argv.data(), environ) == 0)
        wait4(child, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Best CPU time of quendal-run as a whole process with these arguments.
double TimeProcess(const std::vector<std::string>& args)
{
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round)
        best = std::min(best, SpawnSeconds(args));
    return best;
}

// Each case overwrites the same two files, so cases must run one after another.
int CompareProcesses(const fs::path& dir, const TMachineCase& c)
{
    WriteFile(dir / "program.txt", c.program);
    WriteFile(dir / "tape.txt", c.tape);
    const std::string program = (dir / "program.txt").string(), tape = (dir / "tape.txt").string();
    const std::string limit = std::to_string(c.steps);
    const auto time = [&](const char* engine) {
        return TimeProcess({"--json", "--max-steps", limit, "--engine", engine, program, tape});
    };
    const double step = time("step"), macro = time("macro"), automatic = time("auto");
    std::printf("  %-44s step %8.4f s  macro %8.4f s (%7.2fx)  auto %8.4f s (%7.2fx)\n", c.name, step, macro,
                step / macro, automatic, step / automatic);
    return 0;
}

TLineList ScrambledTape(int cells, int symbols)
{
    // The fixed seed gives the same tape in every run, so figures stay comparable. The names s0,
    // s1 and so on must match those of RewriterProgram, so both need the same symbol count.
    std::mt19937 random(7);
    TLineList tape;
    for (int i = 0; i < cells; ++i)
        tape.push_back("s" + std::to_string(random() % symbols));
    return tape;
}

// Walks right rewriting each of its symbols as another: no block ever comes back.
TLineList RewriterProgram(int symbols)
{
    TLineList program;
    // Only the first line carries the star. With 200 symbols, s0 becomes s1 and s199 becomes s194
    // (1394 % 200); as 7 and 200 share no factor, no two symbols become the same one.
    for (int i = 0; i < symbols; ++i)
        program.push_back(std::string(i ? "" : "*") + "w\ts" + std::to_string(i) + "\ts" +
                          std::to_string((i * 7 + 1) % symbols) + ",r\tw");
    return program;
}

} // namespace

int Engines()
{
    // The process id keeps benchmarks running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("quendal-engines-" + std::to_string(getpid()));
    fs::create_directories(dir);
    int status = 0;

    WriteFile(dir / "bb5.txt", BusyBeaverProgram());
    WriteFile(dir / "bb5-tape.txt", BusyBeaverTape());
    const std::string bb5 = (dir / "bb5.txt").string(), bb5Tape = (dir / "bb5-tape.txt").string();
    double plain = 1e9;
    // The plain loop is timed in this process, so its figure holds no process start or file
    // reading, while the three below include both.
    for (int round = 0; round < Rounds; ++round)
        plain = std::min(plain, CpuSeconds([] { PlainBusyBeaver(); }));
    const double automatic = TimeProcess({"--json", bb5, bb5Tape});
    const double macro = TimeProcess({"--json", "--engine", "macro", bb5, bb5Tape});
    const double step = TimeProcess({"--json", "--engine", "step", bb5, bb5Tape});
    std::printf("engines, CPU time, best of %d\n", Rounds);
    std::printf("busy beaver 5 as a whole quendal-run --json process against the plain integer loop (%.4f s):\n",
                plain);
    std::printf("  --engine auto (default) %8.4f s  %6.3f of the plain loop's time\n", automatic, automatic / plain);
    std::printf("  --engine macro          %8.4f s  %6.3f\n", macro, macro / plain);
    std::printf("  --engine step           %8.4f s  %6.3f\n", step, step / plain);
    // With a limit of 0 steps what remains is start-up, loading and output, which shows how much
    // of the figures above is not the engine's work.
    const double idle = TimeProcess({"--json", "--max-steps", "0", bb5, bb5Tape});
    std::printf("  the same process making no step: %.4f s\n", idle);

    std::printf("in process, fast machine built beforehand:\n");
    const TMachineCase cases[] = {
        {"binary counter, 1,000-cell register, 100 M steps", CounterProgram(), CounterTape(1000), 100'000'000},
        {"busy beaver 5", BusyBeaverProgram(), BusyBeaverTape(), 100'000'000},
        {"ring of 8 instructions, 50 M steps", RingProgram(8), {"0", "0"}, 50'000'000},
        {"ring of 10,000 instructions, 50 M steps", RingProgram(10'000), {"0", "0"}, 50'000'000},
        {"rewriter, 200 symbols, 4 M scrambled cells", RewriterProgram(200), ScrambledTape(4'000'000, 200),
         8'000'000},
        {"ring of 8 instructions, 2 M steps", RingProgram(8), {"0", "0"}, 2'000'000},
    };
    // Or-ing the results lets the remaining cases run and print after a mismatch, and still keeps
    // the failure for the return value.
    for (const TMachineCase& c : cases)
        status |= CompareInProcess(c);

    std::printf("short runs as whole quendal-run --json processes:\n");
    const TMachineCase shortCases[] = {
        {"ring of 8 instructions, 1,000 steps", RingProgram(8), {"0", "0"}, 1000},
        {"ring of 8 instructions, 3 M steps", RingProgram(8), {"0", "0"}, 3'000'000},
        {"rewriter, 200 symbols, 1 M cells", RewriterProgram(200), ScrambledTape(1'000'000, 200), 2'000'000},
    };
    for (const TMachineCase& c : shortCases)
        status |= CompareProcesses(dir, c);
    fs::remove_all(dir);
    return status;
}
