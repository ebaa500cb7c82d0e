// The default engine against stepping where blocks do not pay, and against the
// dense integer loop where they do; every run is a whole quendal-run process
// with its report in a file, side by side in one run.
//   quendal-auto-bench [start] [bb5] [random] [walker] [scrambler]
#include "BenchMachines.h"
#include "ChildRun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Rounds = 5;

// Ends each entry with a newline, the last one too, so a tape file holds one cell per line. The
// stream closes on return, so the file is complete before a child process opens it.
void WriteLines(const fs::path& path, const TLineList& lines)
{
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines)
        file << line << '\n';
}

// Picks by CPU time but keeps that run's whole result, so wall time and peak memory belong to the
// same run. The first run happens whatever rounds says. Output files are overwritten each round,
// so what stays on disk is from the last round, not the best.
TChildResult Best(int rounds, const auto& run)
{
    TChildResult best = run();
    for (int i = 1; i < rounds; ++i) {
        const TChildResult next = run();
        if (next.CpuSeconds < best.CpuSeconds)
            best = next;
    }
    return best;
}

// In pieces: a report of a billion cells does not fit in memory twice.
bool SameFiles(const fs::path& a, const fs::path& b)
{
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    std::vector<char> x(1 << 20), y(1 << 20);
    // A short read sets the stream's fail state but still counts: for two files of 1.5 MiB the
    // second pass compares 524,288 bytes and then ends the loop. If just one file cannot be
    // opened, the loop is skipped and the return value is false.
    while (first && second) {
        first.read(x.data(), std::streamsize(x.size()));
        second.read(y.data(), std::streamsize(y.size()));
        if (first.gcount() != second.gcount() || !std::equal(x.begin(), x.begin() + first.gcount(), y.begin()))
            return false;
    }
    return !first && !second;
}

void Print(const char* name, const TChildResult& run)
{
    std::printf("  %-30s %8.3f s CPU %8.3f s wall %8.0f MB peak  exit %d\n", name, run.CpuSeconds, run.Seconds,
                run.PeakMB, run.Status);
}

// Step and auto on the same files; the reports must agree byte for byte.
int StepAgainstAuto(const fs::path& dir, const std::vector<std::string>& args, int rounds)
{
    // Each engine gets its own report file, because both must exist together for the comparison
    // below. The options come first, then the caller's arguments, which end with the program and
    // tape paths.
    const auto run = [&](const char* engine, const char* out) {
        std::vector<std::string> all = {"--json", "--engine", engine};
        all.insert(all.end(), args.begin(), args.end());
        return Best(rounds, [&] { return RunQuendalInto(all, dir / out); });
    };
    const TChildResult step = run("step", "step.json"), automatic = run("auto", "auto.json");
    Print("--engine step", step);
    Print("--engine auto", automatic);
    const bool same = SameFiles(dir / "step.json", dir / "auto.json");
    // Ratios below 1 favour auto: 2 s against 4 s for step prints 0.50x.
    std::printf("  auto/step: %.2fx the time, %.2fx the memory; reports %s\n", automatic.CpuSeconds / step.CpuSeconds,
                automatic.PeakMB / step.PeakMB, same ? "identical" : "DIFFER");
    // The reports can be huge, so they go before the next benchmark writes its own.
    fs::remove(dir / "step.json");
    fs::remove(dir / "auto.json");
    return same ? 0 : 1;
}

int Start(const fs::path& dir)
{
    WriteLines(dir / "bb5.txt", BusyBeaverProgram());
    WriteLines(dir / "bb5-tape.txt", BusyBeaverTape());
    const std::string program = (dir / "bb5.txt").string(), tape = (dir / "bb5-tape.txt").string();
    std::printf("start-up: a process that makes no step against one that only reads the same two files, CPU, best of %d\n",
                Rounds * 4);
    const TChildResult idle =
        Best(Rounds * 4, [&] { return RunQuendalInto({"--json", "--max-steps", "0", program, tape}, dir / "idle.json"); });
    // The inner function runs in the forked child, where execv replaces the process and returns
    // only on failure; 127 is then the exit status. The argument array has to end with a null
    // pointer.
    const TChildResult reader = Best(Rounds * 4, [&] {
        return RunChild([&] {
            const char* argv[] = {QUENDAL_READER_PATH, program.c_str(), tape.c_str(), nullptr};
            execv(QUENDAL_READER_PATH, const_cast<char**>(argv));
            return 127;
        });
    });
    Print("quendal-run --max-steps 0", idle);
    Print("a C program reading them", reader);
    return 0;
}

int BusyBeaver(const fs::path& dir)
{
    // Written again even if Start has done so, since each benchmark can be chosen alone.
    WriteLines(dir / "bb5.txt", BusyBeaverProgram());
    WriteLines(dir / "bb5-tape.txt", BusyBeaverTape());
    const std::string program = (dir / "bb5.txt").string(), tape = (dir / "bb5-tape.txt").string();
    double plain = 1e9;
    // The loop runs in a forked child without an exec, so its time holds no program start-up or
    // file reading, while the engines' times do. They also make 13,001 more steps, over the
    // padding and the marker.
    for (int round = 0; round < Rounds; ++round)
        plain = std::min(plain, RunChild([] { return PlainBusyBeaver() == BusyBeaverSteps ? 0 : 1; }).CpuSeconds);
    std::printf("busy beaver 5, whole processes, CPU, best of %d; the dense integer loop: %.4f s\n", Rounds, plain);
    for (const char* engine : {"auto", "macro", "rules", "step"}) {
        const TChildResult run =
            Best(Rounds, [&] { return RunQuendalInto({"--json", "--engine", engine, program, tape}, dir / "bb5.json"); });
        std::printf("  --engine %-6s %8.4f s  %6.3f of the loop's time  exit %d\n", engine, run.CpuSeconds,
                    run.CpuSeconds / plain, run.Status);
    }
    return 0;
}

// 200 states, 50 symbols, mostly moving right: every block it meets is new.
int RandomMachine(const fs::path& dir)
{
    // The fixed seed gives the same build the same machine and tape on every run, so timings can
    // be compared.
    std::mt19937 random(17);
    // P crosses the padding, replaces the marker S with 0 and enters q0 on the first random cell.
    // The loops below give each of the 200 states an instruction for each of the 50 symbols, so
    // none of these symbols lacks one.
    TLineList program = {"*P\t0\t0,R\tP", "P\tS\t0,R\tq0"};
    const auto symbol = [](int s) { return s == 0 ? std::string("0") : "s" + std::to_string(s); };
    for (int q = 0; q < 200; ++q)
        for (int s = 0; s < 50; ++s)
            program.push_back("q" + std::to_string(q) + '\t' + symbol(s) + '\t' + symbol(int(random() % 50)) + ',' +
                              (random() % 100 < 91 ? "R" : "L") + "\tq" + std::to_string(random() % 200));
    TLineList tape(500'000, "0");
    tape.push_back("S");
    for (int i = 0; i < 1'000'000; ++i)
        tape.push_back(symbol(int(random() % 50)));
    tape.push_back("0");
    WriteLines(dir / "random.txt", program);
    WriteLines(dir / "random-tape.txt", tape);
    std::printf("random machine, 200 states, 50 symbols, behind 500,000 padding and 10^6 random cells, 10^9 steps:\n");
    return StepAgainstAuto(dir, {"--max-steps", "1000000000", (dir / "random.txt").string(),
                                 (dir / "random-tape.txt").string()}, 1);
}

int Walker(const fs::path& dir)
{
    // The single instruction keeps its state and moves right, so on blanks nothing in the program
    // ends the run; a limit has to.
    WriteLines(dir / "walker.txt", {"*A\t_\t_,r\tA"});
    WriteLines(dir / "walker-tape.txt", {"_"});
    std::printf("the right-walker *A _ _,r A into the tape limit:\n");
    return StepAgainstAuto(dir, {"--max-steps", "4000000000", (dir / "walker.txt").string(),
                                 (dir / "walker-tape.txt").string()}, 1);
}

// Sweeps right over a periodic tape, where blocks pay, then walks back and forth
// rewriting it by a counter of 97 states one way and 89 the other, so no block
// comes back.
int Scrambler(const fs::path& dir)
{
    TLineList program = {"*S\tx\tx,R\tS", "S\ta\ta,R\tS", "S\tb\tb,R\tS", "S\t_\t_,L\tl0"};
    const char* symbols[] = {"a", "b", "c", "d", "e"};
    // Writes a symbol shifted by the state's number: l2 reading b (s = 1) writes symbols[(6 + 1) %
    // 5], which is c, and goes on to l3. Within one state different symbols stay different, so the
    // tape's variety is not flattened.
    for (int i = 0; i < 97; ++i)
        for (int s = 0; s < 5; ++s)
            program.push_back("l" + std::to_string(i) + '\t' + symbols[s] + '\t' + symbols[(i * 3 + s) % 5] +
                              ",L\tl" + std::to_string((i + 1) % 97));
    // The left marker turns any l state round into r0, so the counter starts afresh on each sweep.
    // The r states need no instruction for x, as they start just right of it and only move right
    // until the blank.
    for (int i = 0; i < 97; ++i)
        program.push_back("l" + std::to_string(i) + "\tx\tx,R\tr0");
    for (int i = 0; i < 89; ++i) {
        for (int s = 0; s < 5; ++s)
            program.push_back("r" + std::to_string(i) + '\t' + symbols[s] + '\t' + symbols[(i * 2 + s + 1) % 5] +
                              ",R\tr" + std::to_string((i + 1) % 89));
        program.push_back("r" + std::to_string(i) + "\t_\t_,L\tl0");
    }
    // One sweep crosses about 2 million cells, so the 400 million steps make about 200 sweeps, of
    // which only the first meets the periodic a, b pattern.
    TLineList tape = {"x"};
    for (int i = 0; i < 2'000'000; ++i)
        tape.push_back(i % 2 ? "b" : "a");
    tape.push_back("_");
    WriteLines(dir / "scrambler.txt", program);
    WriteLines(dir / "scrambler-tape.txt", tape);
    std::printf("a sweep over 2 M periodic cells, then 2 M cells rewritten back and forth, 400 M steps:\n");
    return StepAgainstAuto(dir, {"--max-steps", "400000000", (dir / "scrambler.txt").string(),
                                 (dir / "scrambler-tape.txt").string()}, 3);
}

} // namespace

int main(int argc, char** argv)
{
    // The process id keeps benchmarks running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("quendal-auto-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const auto wanted = [&](const char* name) { return Wanted(argc, argv, name); };
    // Or-ing keeps a 1 from any benchmark while the later ones still run, so one differing report
    // is enough for a failing exit status.
    int status = 0;
    if (wanted("start"))
        status |= Start(dir);
    if (wanted("bb5"))
        status |= BusyBeaver(dir);
    if (wanted("scrambler"))
        status |= Scrambler(dir);
    if (wanted("walker"))
        status |= Walker(dir);
    if (wanted("random"))
        status |= RandomMachine(dir);
    fs::remove_all(dir);
    return status;
}
