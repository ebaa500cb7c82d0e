// The default engine against the best of the others where shortcuts pay, and
// against stepping where they do not; loop detection on many states; --tests per
// case. Every run is a whole quendal-run process, side by side in one run.
//   quendal-shortcut-bench [bouncers] [champions] [counters] [adversarial] [rings] [detector] [tests]
#include "BenchMachines.h"
#include "ChildRun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Rounds = 3;

// Lines go straight to the stream, so a tape of 30 million cells needs no second copy in memory.
void WriteLines(const fs::path& path, const TLineList& lines)
{
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines)
        file << line << '\n';
}

// The first run always counts, so rounds = 1 means exactly one run. The fastest by CPU time is
// returned with its own peak memory and status; every run gets the same output path.
TChildResult Best(const std::vector<std::string>& args, const fs::path& out, int rounds = Rounds)
{
    TChildResult best = RunQuendalInto(args, out.string());
    for (int i = 1; i < rounds; ++i) {
        const TChildResult next = RunQuendalInto(args, out.string());
        if (next.CpuSeconds < best.CpuSeconds)
            best = next;
    }
    return best;
}

// The exit status stands in each row because the benchmarks here judge it nowhere else, apart from
// the mark for endless runs in Bouncers.
void Print(const std::string& name, const TChildResult& run)
{
    std::printf("  %-34s %8.3f s CPU %8.0f MB peak  exit %d\n", name.c_str(), run.CpuSeconds, run.PeakMB, run.Status);
}

// auto against the faster of rules and macro on the same files.
void AutoAgainstBest(const fs::path& dir, const std::string& name, const std::vector<std::string>& args)
{
    std::printf("%s:\n", name.c_str());
    TChildResult best, automatic;
    // Only best needs a high start, as it is compared before it is first set; automatic is simply
    // assigned.
    best.CpuSeconds = 1e9;
    for (const char* engine : {"auto", "rules", "macro"}) {
        std::vector<std::string> all = {"--engine", engine};
        all.insert(all.end(), args.begin(), args.end());
        const TChildResult run = Best(all, dir / "out.txt");
        Print(std::string("--engine ") + engine, run);
        // auto is kept out of the minimum, otherwise the ratio below could never exceed 1.
        if (std::strcmp(engine, "auto") == 0)
            automatic = run;
        else if (run.CpuSeconds < best.CpuSeconds)
            best = run;
    }
    // The floor of a millisecond prevents a division by zero when a run is too short for the CPU
    // clock.
    std::printf("  auto / best of rules and macro: %.2fx the time\n", automatic.CpuSeconds / std::max(best.CpuSeconds, 1e-3));
}

// Plain stepping comes first and is the divisor of both ratios, so values above 1 mean that auto
// loses time or memory against it.
void AutoAgainstStep(const fs::path& dir, const std::string& name, const std::vector<std::string>& args)
{
    std::printf("%s:\n", name.c_str());
    TChildResult runs[2];
    const char* engines[] = {"step", "auto"};
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> all = {"--engine", engines[i]};
        all.insert(all.end(), args.begin(), args.end());
        runs[i] = Best(all, dir / "out.txt");
        Print(std::string("--engine ") + engines[i], runs[i]);
    }
    std::printf("  auto / step: %.2fx the time, %.2fx the memory\n", runs[1].CpuSeconds / runs[0].CpuSeconds,
                runs[1].PeakMB / runs[0].PeakMB);
}

// Returns the program's path, then the tape's, the order in which callers put them on the command
// line. A name used twice overwrites the earlier files, so their runs must be over by then.
std::vector<std::string> Files(const fs::path& dir, const std::string& name, const TLineList& program, const TLineList& tape)
{
    WriteLines(dir / (name + ".txt"), program);
    WriteLines(dir / (name + "-tape.txt"), tape);
    // A child's peak memory starts from the parent's at the fork: the tape's lines must not count.
    malloc_trim(0);
    return {(dir / (name + ".txt")).string(), (dir / (name + "-tape.txt")).string()};
}

// Puts a walk in front of the plain bouncer: P moves right over the 0s until it meets $, leaves it
// in place and starts A on the cell behind it.
TLineList PaddedBouncer()
{
    TLineList program = BouncerProgram();
    // Takes the leading start mark off the bouncer's first line; the new first line carries it for
    // P instead.
    program.front().erase(0, 1);
    program.insert(program.begin(), {"*P\t0\t0,r\tP", "P\t$\t$,r\tA"});
    return program;
}

void Bouncers(const fs::path& dir)
{
    const struct {
        std::string name;
        TLineList program, tape;
    } bouncers[] = {
        {"bouncer", BouncerProgram(), BouncerTape()},
        {"bouncer over ab pairs", BouncerProgram("pattern"), BouncerTape("pattern")},
        {"drifting bouncer", BouncerProgram("drifting"), BouncerTape("drifting")},
        {"bouncer behind 10^6 padding cells", PaddedBouncer(), BouncerTape("plain", 1'000'000)},
        {"bouncer starting on 10^6 1s", BouncerProgram(), BouncerTape("plain", 0, 1'000'000)},
    };
    for (const auto& b : bouncers) {
        const auto files = Files(dir, "bouncer", b.program, b.tape);
        // AutoAgainstBest finishes all its runs before the next bouncer overwrites these files.
        AutoAgainstBest(dir, b.name + ", 2*10^9 steps", {"--max-steps", "2000000000", files[0], files[1]});
        for (const char* engine : {"auto", "rules"}) {
            // One round is enough here: the question is whether the loop is found, which status 7
            // reports.
            const TChildResult run = Best({"--detect-loops", "--engine", engine, "--max-steps", "2000000000", files[0], files[1]},
                                          dir / "out.txt", 1);
            Print(std::string("--detect-loops --engine ") + engine + (run.Status == 7 ? " (endless)" : ""), run);
        }
    }
}

void Champions(const fs::path& dir)
{
    // No step limit is passed, so each engine has to reach the halt itself.
    const auto bb5 = Files(dir, "bb5", BusyBeaverProgram(), BusyBeaverTape());
    AutoAgainstBest(dir, "busy beaver 5 to its halt", bb5);
    const TLineList champion = {"*P\t0\t0,R\tP", "P\tS\t0,R\tA", "A\t0\t0,R\tB", "A\t1\t2,L\tA", "A\t2\t1,R\tA", "B\t0\t1,L\tA",
                                "B\t1\t2,R\tB",  "B\t2\t1,R\tC", "C\t0\t1,R\tZ", "C\t1\t1,L\tB", "C\t2\t1,L\tC", "#Z"};
    // P crosses these 1000 zeros, replaces S with 0 and starts A on the last cell.
    TLineList championTape(1000, "0");
    championTape.insert(championTape.end(), {"S", "0"});
    const auto three = Files(dir, "champion", champion, championTape);
    // The champion halts only after about 1.19*10^17 steps, so the limit ends the run. Stepping is
    // not among the engines compared: even at 10^9 steps a second, 10^13 steps would take 10,000
    // seconds.
    AutoAgainstBest(dir, "3-state 3-symbol champion, 10^13 steps", {"--max-steps", "10000000000000", three[0], three[1]});
    const auto counter = Files(dir, "counter", CounterProgram(), CounterTape(40));
    AutoAgainstBest(dir, "binary counter of 40 digits, 10^9 steps", {"--max-steps", "1000000000", counter[0], counter[1]});
}

// The growing counter proven endless by each engine, against a plain run to the step where that proof is complete.
void Counters(const fs::path& dir)
{
    // The tape starts with just two cells, so whatever else the run works on it has added itself.
    const auto files = Files(dir, "growing", GrowingCounterProgram(), {"$", "_"});
    std::printf("growing binary counter, --detect-loops:\n");
    for (const char* engine : {"step", "auto", "rules"})
        Print(std::string("--detect-loops --engine ") + engine,
              Best({"--detect-loops", "--engine", engine, "--max-steps", "2000000000", files[0], files[1]}, dir / "out.txt"));
    Print("plain --engine step to step 16777216",
          Best({"--engine", "step", "--max-steps", "16777216", files[0], files[1]}, dir / "out.txt"));
}

// work, a wall the machine never passes, then 30 M random cells it never reads.
TLineList BeforeWall(TLineList work)
{
    // The fixed seed gives both adversarial tapes the same noise on every run. 2^32 is divisible
    // by 8, so the remainder favours no letter.
    std::mt19937 random(5);
    const char* noise[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int i = 0; i < 30'000'000; ++i)
        work.push_back(noise[random() % 8]);
    work.push_back(".");
    return work;
}

void Adversarial(const fs::path& dir)
{
    // The tape is a temporary that lives until the end of this statement, so the trim inside Files
    // runs while its lines are still allocated. At 32 bytes for a std::string, 30 million of them
    // take 960 MB, which would hide the engines' own memory in the peaks.
    std::vector<std::string> counter = Files(dir, "counter-wall", CounterProgram(), BeforeWall(CounterTape(2000)));
    malloc_trim(0); // the tape's lines are gone only now
    AutoAgainstStep(dir, "binary counter of 2000 digits before 30 M untouched cells, 10^8 steps",
                    {"--max-steps", "100000000", counter[0], counter[1]});
    TLineList bb5Tape = BusyBeaverTape();
    // More zeros on the right, so that the beaver reaches its halt without touching the noise.
    bb5Tape.insert(bb5Tape.end(), 3000, "0");
    const auto bb5 = Files(dir, "bb5-wall", BusyBeaverProgram(), BeforeWall(std::move(bb5Tape)));
    malloc_trim(0);
    AutoAgainstStep(dir, "busy beaver 5 before 30 M untouched cells, to its halt", bb5);
}

// Rings that never leave their pair of cells: every engine side by side.
void Rings(const fs::path& dir)
{
    // 64 instructions make 32 states, two for each state. The larger ring gets a twentieth of the
    // steps.
    const struct {
        const char* name;
        int instructions;
        const char* steps;
    } rings[] = {{"a ring of 32 states inside one cell pair, 10^9 steps", 64, "1000000000"},
                 {"a ring of 10,000 instructions inside one cell pair, 5*10^7 steps", 10'000, "50000000"}};
    for (const auto& ring : rings) {
        const auto files = Files(dir, "ring", RingProgram(ring.instructions), {"0", "0"});
        std::printf("%s:\n", ring.name);
        for (const char* engine : {"step", "auto", "rules", "macro"})
            Print(std::string("--engine ") + engine,
                  Best({"--engine", engine, "--max-steps", ring.steps, files[0], files[1]}, dir / "out.txt"));
    }
}

void Detector(const fs::path& dir)
{
    for (const int states : {1'000, 70'000}) {
        const auto files = Files(dir, "many", ManyStateSweeper(states), {"$", "_"});
        std::printf("%d states taking turns on fresh cells, 10^8 steps:\n", states);
        // Both runs step plainly, so the ratios below show the cost of the detection alone.
        const TChildResult plain = Best({"--engine", "step", "--max-steps", "100000000", files[0], files[1]}, dir / "out.txt");
        const TChildResult detecting =
            Best({"--detect-loops", "--engine", "step", "--max-steps", "100000000", files[0], files[1]}, dir / "out.txt");
        Print("plain", plain);
        Print("--detect-loops", detecting);
        std::printf("  detecting / plain: %.2fx the time, %.2fx the memory\n", detecting.CpuSeconds / plain.CpuSeconds,
                    detecting.PeakMB / plain.PeakMB);
    }
}

void Tests(const fs::path& dir)
{
    constexpr int Cases = 100'000;
    // From A on 1 the machine writes 0, moves right and is in the final state Z: a single step, so
    // the cost of a case is nearly all overhead.
    WriteLines(dir / "one.txt", {"*A\t1\t0,r\tZ", "#Z"});
    for (const int count : {1, Cases}) {
        // The stream is closed at the end of each pass, so both files are complete before run
        // reads them.
        std::ofstream cases(dir / ("cases" + std::to_string(count) + ".txt"), std::ios::binary);
        for (int i = 0; i < count; ++i)
            cases << "1\tEndzustand\n";
    }
    const auto run = [&](int count) {
        return Best({"--tests", (dir / ("cases" + std::to_string(count) + ".txt")).string(), (dir / "one.txt").string()},
                    dir / "out.txt");
    };
    const TChildResult one = run(1), all = run(Cases);
    std::printf("--tests, one-step cases:\n");
    Print("1 case", one);
    Print(std::to_string(Cases) + " cases", all);
    // Subtracting the single case removes starting the process and loading the program. With 0.21
    // s for all and 0.01 s for one, 0.20 s over 99,999 cases gives 2.00 microseconds.
    std::printf("  %.2f microseconds of CPU a case\n", (all.CpuSeconds - one.CpuSeconds) / (Cases - 1) * 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    // All benchmarks share this directory, one after the other; it is removed once at the end.
    const fs::path dir = fs::temp_directory_path() / ("quendal-shortcut-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const auto wanted = [&](const char* name) { return Wanted(argc, argv, name); };
    if (wanted("bouncers"))
        Bouncers(dir);
    if (wanted("champions"))
        Champions(dir);
    if (wanted("counters"))
        Counters(dir);
    if (wanted("adversarial"))
        Adversarial(dir);
    if (wanted("rings"))
        Rings(dir);
    if (wanted("detector"))
        Detector(dir);
    if (wanted("tests"))
        Tests(dir);
    fs::remove_all(dir);
    return 0;
}
