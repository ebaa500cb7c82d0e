// quendal-run --picture (800x600) against the same run without it, each a whole process
// of its own, side by side: BB(5) with the default engine and stepping, the 3-state
// 3-symbol champion to its halt, a bouncer and a binary counter to 10^12 steps. Prints
// CPU time, wall time and peak memory of each and the ratio of CPU times.
//   quendal-picture-bench [--counter-steps N] [--champion-picture FILE]
#include "BenchMachines.h"
#include "ChildRun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TCase {
    std::string Name;
    TLineList Program, Tape;
    std::vector<std::string> Options;
};

void WriteLines(const fs::path& path, const TLineList& lines)
{
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines)
        file << line << '\n';
}

// The least CPU time of a few runs: what other work on a shared machine disturbs least.
TChildResult Best(const std::vector<std::string>& args, int runs)
{
    TChildResult best;
    for (int i = 0; i < runs; ++i) {
        const TChildResult run = RunQuendalChild(args);
        if (i == 0 || run.CpuSeconds < best.CpuSeconds)
            best = run;
    }
    return best;
}

void Print(const char* side, const TChildResult& run)
{
    std::printf("    %-8s %9.4f s CPU %9.3f s wall %7.1f MB peak  exit %d\n", side, run.CpuSeconds, run.Seconds,
                run.PeakMB, run.Status);
}

} // namespace

int main(int argc, char** argv)
{
    std::string counterSteps = "1000000000000", championPicture;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--counter-steps") == 0)
            counterSteps = argv[i + 1];
        else if (std::strcmp(argv[i], "--champion-picture") == 0)
            championPicture = argv[i + 1];
    }
    const fs::path dir = fs::temp_directory_path() / ("quendal-picture-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);

    const TLineList champion = {"*P\t0\t0,R\tP", "P\tS\t0,R\tA", "A\t0\t0,R\tB", "A\t1\t2,L\tA", "A\t2\t1,R\tA",
                                "B\t0\t1,L\tA",  "B\t1\t2,R\tB", "B\t2\t1,R\tC", "C\t0\t1,R\tZ", "C\t1\t1,L\tB",
                                "C\t2\t1,L\tC",  "#Z"};
    TLineList championTape(99'999, "0");
    championTape.insert(championTape.end(), {"S", "0"});
    // Sweeps between a marker and a row of 1s that grows by one each time.
    const TLineList bouncer = {"*l\t<\t<,r\tr", "l\t1\t1,l\tl", "r\t1\t1,r\tr", "r\t0\t1,l\tl"};
    const std::vector<TCase> cases = {
        {"BB(5), 47 M steps, default engine", BusyBeaverProgram(), BusyBeaverTape(), {}},
        {"BB(5), 47 M steps, --engine step", BusyBeaverProgram(), BusyBeaverTape(), {"--engine", "step"}},
        {"3-state 3-symbol champion to its halt", champion, championTape, {"--max-steps", "200000000000000000"}},
        {"bouncer to 10^12 steps, --engine rules", bouncer, {"<", "0"}, {"--max-steps", "1000000000000", "--engine", "rules"}},
        {"binary counter, 1,000-cell register, " + counterSteps + " steps", CounterProgram(), CounterTape(1000),
         {"--max-steps", counterSteps}},
    };

    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        const std::string program = (dir / ("program" + std::to_string(i))).string();
        const std::string tape = (dir / ("tape" + std::to_string(i))).string();
        const std::string picture = (dir / ("picture" + std::to_string(i) + ".png")).string();
        WriteLines(program, c.Program);
        WriteLines(tape, c.Tape);
        std::vector<std::string> plain = c.Options;
        plain.insert(plain.end(), {program, tape});
        std::vector<std::string> drawn = {"--picture", picture};
        drawn.insert(drawn.end(), plain.begin(), plain.end());
        // Short runs are repeated, so that a process's start-up does not decide.
        const int runs = i < 2 ? 7 : 1;
        std::printf("%s:\n", c.Name.c_str());
        const TChildResult without = Best(plain, runs), with = Best(drawn, runs);
        Print("plain", without);
        Print("picture", with);
        std::printf("    picture / plain: %.2fx CPU\n", with.CpuSeconds / std::max(without.CpuSeconds, 1e-6));
        if (i == 2 && !championPicture.empty())
            fs::copy_file(picture, championPicture, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(dir);
    return 0;
}
