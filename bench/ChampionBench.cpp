// The 3-state 3-symbol champion behind 99,999 padding cells, run by quendal-run
// as a whole process with its JSON report going to a file: to 10^13 steps with
// the macro and the rule engine side by side, then to its halt with the rule
// engine and the default engine, with a tape file as well. Checks the steps, the
// end state and the symbols left, and prints time and peak memory of each.
//   quendal-champion-bench [halt-only]
#include "ChildRun.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Padding = 99'999;
constexpr long long HaltSteps = 119'112'334'170'442'542;
constexpr long long Symbols = 374'676'383;

struct TReport {
    std::string Head; // everything before the tape
    long long Cells = 0, NotZero = 0;
};

// Reads the JSON report in pieces: the tape alone is 1.5 GB.
TReport ReadReport(const fs::path& path)
{
    TReport report;
    std::ifstream file(path, std::ios::binary);
    std::vector<char> piece(1 << 20);
    bool inTape = false, inCell = false, done = false;
    std::string cell;
    while (file.read(piece.data(), std::streamsize(piece.size())) || file.gcount() > 0) {
        for (std::streamsize i = 0; i < file.gcount() && !done; ++i) {
            const char c = piece[size_t(i)];
            if (inTape && !inCell && c == ']') {
                done = true;
            } else if (!inTape) {
                report.Head += c;
                inTape = report.Head.size() >= 8 && report.Head.compare(report.Head.size() - 8, 8, "\"Tape\":[") == 0;
            } else if (c == '"') {
                if (inCell) {
                    ++report.Cells;
                    report.NotZero += cell != "0";
                    cell.clear();
                }
                inCell = !inCell;
            } else if (inCell) {
                cell += c;
            }
        }
    }
    return report;
}

void Print(const char* name, const TChildResult& run)
{
    std::printf("  %-34s %8.2f s wall %8.2f s CPU %8.0f MB peak  exit %d\n", name, run.Seconds, run.CpuSeconds,
                run.PeakMB, run.Status);
}

} // namespace

int main(int argc, char** argv)
{
    const bool haltOnly = argc > 1 && std::strcmp(argv[1], "halt-only") == 0;
    const fs::path dir = fs::temp_directory_path() / ("quendal-champion-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::ofstream program(dir / "program.txt", std::ios::binary);
        program << "*P\t0\t0,R\tP\nP\tS\t0,R\tA\n"
                   "A\t0\t0,R\tB\nA\t1\t2,L\tA\nA\t2\t1,R\tA\n"
                   "B\t0\t1,L\tA\nB\t1\t2,R\tB\nB\t2\t1,R\tC\n"
                   "C\t0\t1,R\tZ\nC\t1\t1,L\tB\nC\t2\t1,L\tC\n#Z\n";
        std::ofstream tape(dir / "tape.txt", std::ios::binary);
        for (int i = 0; i < Padding; ++i)
            tape << "0\n";
        tape << "S\n0\n";
    }
    const std::string program = (dir / "program.txt").string(), tape = (dir / "tape.txt").string();
    int failures = 0;

    if (!haltOnly) {
        std::printf("champion to 10^13 steps, --json to a file:\n");
        const std::vector<std::string> limit = {"--json", "--max-steps", "10000000000000"};
        auto args = limit;
        args.insert(args.end(), {"--engine", "macro", program, tape});
        Print("quendal-run --engine macro", RunQuendalInto(args, dir / "macro.json"));
        args = limit;
        args.insert(args.end(), {"--engine", "rules", program, tape});
        Print("quendal-run --engine rules", RunQuendalInto(args, dir / "rules.json"));
        std::ifstream a(dir / "macro.json", std::ios::binary), b(dir / "rules.json", std::ios::binary);
        const bool same = std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {});
        std::printf("  reports %s\n", same ? "identical" : "DIFFER");
        failures += !same;
        fs::remove(dir / "macro.json");
        fs::remove(dir / "rules.json");
    }

    std::printf("champion to its halt, --json to a file (%lld steps expected):\n", HaltSteps);
    for (const char* engine : {"rules", "auto"}) {
        const std::string tapeOut = (dir / "halt.txt").string();
        const std::vector<std::string> args = {"--json", "--max-steps", "200000000000000000", "--engine", engine,
                                               "--tape-out", tapeOut, program, tape};
        const TChildResult run = RunQuendalInto(args, dir / "halt.json");
        Print((std::string("quendal-run --engine ") + engine).c_str(), run);
        const TReport report = ReadReport(dir / "halt.json");
        // Every symbol has one letter: a line of the tape file is three bytes.
        const bool right = report.Head.find("\"Steps\":" + std::to_string(HaltSteps) + ",") != std::string::npos &&
                           report.Head.find("\"State\":\"Z\"") != std::string::npos && report.NotZero == Symbols &&
                           fs::exists(tapeOut) && fs::file_size(tapeOut) == 3 * uintmax_t(report.Cells);
        std::printf("  %lld cells, %lld not \"0\", tape file of %lld bytes: %s\n", report.Cells, report.NotZero,
                    fs::exists(tapeOut) ? (long long)fs::file_size(tapeOut) : -1LL, right ? "right" : "WRONG");
        failures += !right;
        fs::remove(dir / "halt.json");
        fs::remove(tapeOut);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
