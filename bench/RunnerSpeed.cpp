/*
 * Times quendal-run as a child process and prints its cost next to a baseline. Each public
 * function follows the same path: it makes a temporary directory named after the process, writes
 * its inputs there, lets BestOfTurns run both sides alternately, removes the directory, checks the
 * exit statuses and only then prints the ratios. BigTape and Trace compare against hand-written
 * code above them, which runs in a child process too, so both sides carry the cost of a process.
 * Batch compares quendal-run with itself on more tapes. A status other than the expected one makes
 * the function return 1 without printing any timing.
 */
#include "RunnerSpeed.h"

#include "BenchMachines.h"
#include "ChildRun.h"
#include "Runner.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Rounds = 5;

// The process id in the name keeps two benchmarks running at the same time out of each other's
// files.
fs::path MakeDir(const char* name)
{
    const fs::path dir = fs::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

// Binary mode keeps the line breaks as given. The temporary stream closes at the end of the
// statement, so the file is complete before a child opens it.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The best of Rounds turns of each side by CPU time, taken alternately so both see the same noise.
std::pair<TChildResult, TChildResult> BestOfTurns(const std::function<TChildResult()>& first,
                                                  const std::function<TChildResult()>& second)
{
    TChildResult a, b;
    // Starts far above any real run time, so that the first turn replaces it.
    a.CpuSeconds = b.CpuSeconds = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        // The pairs hold pointers: side is the function to call and best points at a or b, so
        // writing through best changes the results returned below.
        for (auto [side, best] : {std::pair{&first, &a}, std::pair{&second, &b}}) {
            const TChildResult run = (*side)();
            if (run.Status < 0 || run.Status >= 126)
                best->Status = run.Status;
            // The whole result is copied, so wall time and peak memory belong to the turn with the
            // least CPU time instead of being minima of their own.
            if (run.CpuSeconds < best->CpuSeconds)
                *best = run;
        }
    }
    return {a, b};
}

// --- big tape ---------------------------------------------------------------

constexpr uint64_t BigCells = uint64_t(30) << 20; // 31,457,280 one-byte cells, 60 MiB with their breaks

// What a loader must do at the least: read, split, number the symbols, one byte
// per cell, and write every cell back out.
int MinimalLoader(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 2;
    std::vector<uint8_t> cells;
    std::vector<std::string> names;
    // Symbols of one byte find their number by direct index, without hashing; -1 marks a byte not
    // seen yet.
    int byteIds[256];
    std::fill(std::begin(byteIds), std::end(byteIds), -1);
    std::unordered_map<std::string, int> longer;
    const auto number = [&](std::string_view line) {
        // id refers to the slot in the table or the map, so assigning it below also records the
        // number for later lines. The cast to unsigned char keeps bytes above 127 from becoming
        // negative indexes.
        int& id = line.size() == 1 ? byteIds[static_cast<unsigned char>(line[0])]
                                   : longer.try_emplace(std::string(line), -1).first->second;
        if (id < 0) {
            id = static_cast<int>(names.size());
            names.emplace_back(line);
        }
        // One byte per cell holds the numbers 0 to 255, so the tape may have at most 256 different
        // symbols; BigTape writes three.
        cells.push_back(static_cast<uint8_t>(id));
    };
    std::vector<char> chunk(size_t(1) << 20);
    std::string pending; // a line split between chunks
    bool afterCR = false;
    size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        const char* p = chunk.data();
        const char* const end = p + got;
        // The last chunk ended in a carriage return; a line feed at the start of this one belongs
        // to the same break and must not count as an empty line. The loop condition guarantees at
        // least one byte here.
        if (afterCR && *p == '\n')
            ++p;
        afterCR = false;
        const char* start = p;
        for (; p < end; ++p) {
            const char c = *p;
            if (c != '\n' && c != '\r')
                continue;
            // A line lying wholly inside the chunk is numbered without a copy; only one that began
            // in an earlier chunk goes through pending.
            if (pending.empty()) {
                number(std::string_view(start, size_t(p - start)));
            } else {
                pending.append(start, p);
                number(pending);
                pending.clear();
            }
            if (c == '\r') {
                if (p + 1 == end)
                    afterCR = true;
                else if (p[1] == '\n')
                    ++p;
            }
            // p may have moved on to the line feed of a CR LF pair, so the next line starts behind
            // the whole break.
            start = p + 1;
        }
        pending.append(start, end);
    }
    std::fclose(file);
    // A last line without a break still counts as a cell, while a break at the very end adds none.
    if (!pending.empty())
        number(pending);

    std::string out;
    for (const uint8_t cell : cells) {
        out += names[cell];
        out += '\n';
        // Output leaves in pieces of about 1 MiB, so the written tape never stands in memory as a
        // whole.
        if (out.size() >= size_t(1) << 20) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

} // namespace

int BigTape()
{
    const fs::path dir = MakeDir("quendal-bigtape-");
    const std::string program = (dir / "p.txt").string(), tape = (dir / "tape.txt").string();
    WriteText(program, "*a\t0\t1,r\ta\na\t1\t0,r\ta\na\t_\t_,r\ta\n");
    {
        // The inner block frees the 60 MiB of text before the children start, since a forked
        // child's peak memory begins at its parent's.
        std::string text;
        text.reserve(BigCells * 2);
        uint32_t random = 1;
        for (uint64_t i = 0; i < BigCells; ++i) {
            // Unsigned arithmetic wraps at 2^32, and the fixed seed gives the same tape on every
            // run. The first value is 1103527590; shifted by 16 it is 16838, which leaves 2 modulo
            // 3, so the first cell is '_'.
            random = random * 1103515245 + 12345;
            text += "01_"[(random >> 16) % 3];
            text += '\n';
        }
        WriteText(tape, text);
    }
    const auto [runner, minimal] = BestOfTurns([&] { return RunQuendalChild({"--max-steps", "1", program, tape}); },
                                               [&] { return RunChild([&] { return MinimalLoader(tape); }); });
    // Must be read before the directory goes.
    const double mib = fs::file_size(tape) / 1048576.0;
    fs::remove_all(dir);
    // 3 is the status expected of a run that --max-steps cuts off; the program has an instruction
    // for each of the three symbols and so cannot halt earlier.
    if (runner.Status != 3 || minimal.Status != 0) {
        std::fprintf(stderr, "big tape: a run failed (%d, %d)\n", runner.Status, minimal.Status);
        return 1;
    }
    const double cells = static_cast<double>(BigCells);
    std::printf("big tape: %.0f MiB, %llu cells, loaded, one step, report with every cell\n", mib,
                static_cast<unsigned long long>(BigCells));
    // The bytes per cell count the whole process: a peak of 60 MB over 31,457,280 cells gives
    // 2.00.
    std::printf("  minimal loader           %7.3f s CPU (%.3f s wall)  peak %6.1f MB  %.2f bytes per cell\n",
                minimal.CpuSeconds, minimal.Seconds, minimal.PeakMB, minimal.PeakMB * 1048576 / cells);
    std::printf("  quendal-run              %7.3f s CPU (%.3f s wall)  peak %6.1f MB  %.2f bytes per cell\n",
                runner.CpuSeconds, runner.Seconds, runner.PeakMB, runner.PeakMB * 1048576 / cells);
    std::printf("  quendal-run takes %.2fx the loader's CPU time\n", runner.CpuSeconds / minimal.CpuSeconds);
    return 0;
}

// --- trace ------------------------------------------------------------------

namespace {

constexpr int64_t TraceSteps = 20'000'000;

// The busy beaver of BenchMachines.h with its padding, written out by hand:
// a dense loop that writes each step's trace line through a large buffer.
void PlainTrace(FILE* out, int64_t steps)
{
    struct Action {
        uint8_t write;
        int8_t move;
        uint8_t next;
    };
    // The values index the rows of table and the names in states. Z has no row, so the caller's
    // step count must end before the halt; this beaver halts after 47,176,870 steps, well beyond
    // TraceSteps.
    enum : uint8_t { P, A, B, C, D, E, Z };
    static const char* const states[] = {"P", "A", "B", "C", "D", "E", "Z"};
    static const char* const symbols[] = {"0", "1", "S"};
    // One row per state from P to E, one column per symbol read. The empty entries are never
    // reached: P meets only zeros before S, and S is overwritten with 0 as P hands over to A.
    static const Action table[6][3] = {
        {{0, +1, P}, {}, {0, +1, A}},  {{1, +1, B}, {1, -1, C}, {}}, {{1, +1, C}, {1, +1, B}, {}},
        {{1, +1, D}, {0, -1, E}, {}}, {{1, -1, A}, {1, -1, D}, {}}, {{1, +1, Z}, {0, -1, A}, {}},
    };
    // The head is used as an index directly, so it must stay within these 65,536 cells; the zeros
    // before S are the beaver's room to the left.
    std::vector<uint8_t> tape(1 << 16, 0);
    tape[BusyBeaverPadding] = 2;
    int64_t head = 0;
    uint8_t state = P;
    std::vector<char> buffer(size_t(1) << 20);
    char* at = buffer.data();
    char* const last = buffer.data() + buffer.size();
    // A line of this trace needs at most 28 bytes: 8 digits of step, 5 of position, three
    // one-letter names, five tabs and "rechts" with its break.
    char* const flushAt = last - 128; // room for the longest line
    for (int64_t step = 1; step <= steps; ++step) {
        const uint8_t read = tape[head];
        const Action& action = table[state][read];
        tape[head] = action.write;
        head += action.move;
        state = action.next;
        at = std::to_chars(at, last, step).ptr;
        *at++ = '\t';
        *at++ = *states[state];
        *at++ = '\t';
        // State and position are those after the step, the two symbols those of the cell just
        // left. The first step thus gives 1, P, 1, 0, 0, rechts.
        at = std::to_chars(at, last, head).ptr;
        *at++ = '\t';
        *at++ = *symbols[read];
        *at++ = '\t';
        *at++ = *symbols[action.write];
        *at++ = '\t';
        const char* move = action.move < 0 ? "links\n" : "rechts\n";
        const size_t length = action.move < 0 ? 6 : 7;
        std::memcpy(at, move, length);
        at += length;
        if (at >= flushAt) {
            std::fwrite(buffer.data(), 1, size_t(at - buffer.data()), out);
            at = buffer.data();
        }
    }
    std::fwrite(buffer.data(), 1, size_t(at - buffer.data()), out);
    // Pushes out what stdio still holds, whichever way the process ends afterwards.
    std::fflush(out);
}

void WriteLines(const fs::path& path, const TLineList& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    WriteText(path, text);
}

} // namespace

// Compares 300,000 lines of both writers first, because a speed ratio means nothing if they write
// different text.
int Trace()
{
    const fs::path dir = MakeDir("quendal-trace-");
    const std::string program = (dir / "bb5.txt").string(), tape = (dir / "bb5-tape.txt").string();
    WriteLines(program, BusyBeaverProgram());
    WriteLines(tape, BusyBeaverTape());

    // Both sides must write the same lines.
    const std::string plainFile = (dir / "plain.txt").string();
    FILE* file = std::fopen(plainFile.c_str(), "wb");
    PlainTrace(file, 300'000);
    std::fclose(file);
    std::ostringstream out, err;
    RunQuendal({"--trace", "--max-steps", "300000", program, tape}, out, err);
    const std::string header = "Schritte\tZustand\tPosition\tgelesen\tgeschrieben\tBewegung\n";
    std::ifstream plainIn(plainFile, std::ios::binary);
    const std::string plainLines{std::istreambuf_iterator<char>(plainIn), {}};
    // Only the header and as many characters as the plain writer produced are compared; the report
    // that follows the trace is left out. A shorter output also counts as different.
    if (out.str().compare(0, header.size() + plainLines.size(), header + plainLines) != 0) {
        std::fprintf(stderr, "trace: the two writers' lines differ\n");
        fs::remove_all(dir);
        return 1;
    }

    const std::string steps = std::to_string(TraceSteps);
    const auto [runner, plain] =
        BestOfTurns([&] { return RunQuendalChild({"--trace", "--max-steps", steps, program, tape}); },
                    [&] { return RunChild([] { PlainTrace(stdout, TraceSteps); return 0; }); });
    fs::remove_all(dir);
    if (runner.Status != 3 || plain.Status != 0) {
        std::fprintf(stderr, "trace: a run failed (%d, %d)\n", runner.Status, plain.Status);
        return 1;
    }
    const double lines = static_cast<double>(TraceSteps);
    // The size is an estimate: the average line length of the 300,000 compared lines, scaled to
    // all steps.
    std::printf("trace: %lld lines of the busy beaver (%.0f MB)\n", static_cast<long long>(TraceSteps),
                plainLines.size() * lines / 300'000 / 1e6);
    std::printf("  plain buffered writer    %7.3f s CPU (%.3f s wall)  %6.1f M lines/s\n", plain.CpuSeconds,
                plain.Seconds, lines / plain.CpuSeconds / 1e6);
    std::printf("  quendal-run --trace      %7.3f s CPU (%.3f s wall)  %6.1f M lines/s\n", runner.CpuSeconds,
                runner.Seconds, lines / runner.CpuSeconds / 1e6);
    // The quotient is a speed, the reverse of the time ratio in BigTape: 0.50x means quendal-run
    // needs twice the CPU time.
    std::printf("  quendal-run writes at %.2fx the plain writer's speed\n", plain.CpuSeconds / runner.CpuSeconds);
    return 0;
}

// --- batch ------------------------------------------------------------------

int Batch()
{
    constexpr int Lines = 100'000, Tapes = 20;
    const fs::path dir = MakeDir("quendal-batch-");
    const std::string program = (dir / "ring.txt").string();
    WriteLines(program, RingProgram(Lines));
    std::vector<std::string> all = {"--max-steps", "100000", program};
    for (int i = 1; i <= Tapes; ++i) {
        all.push_back((dir / ("tape-" + std::to_string(i) + ".txt")).string());
        // Odd tapes hold two cells, even ones three, so the machine does not get the same tape
        // every time.
        WriteText(all.back(), i % 2 ? "0\n0\n" : "1\n0\n1\n");
    }
    // The first four entries are the option, its value, the program and the first tape.
    const std::vector<std::string> one(all.begin(), all.begin() + 4);
    const auto [single, batch] = BestOfTurns([&] { return RunQuendalChild(one); },
                                             [&] { return RunQuendalChild(all); });
    fs::remove_all(dir);
    if (single.Status != 3 || batch.Status != 3) {
        std::fprintf(stderr, "batch: a run failed (%d, %d)\n", single.Status, batch.Status);
        return 1;
    }
    std::printf("batch: a %d-line program, 100,000 steps per tape\n", Lines);
    std::printf("  one tape                 %7.3f s CPU (%.3f s wall)\n", single.CpuSeconds, single.Seconds);
    std::printf("  %d tapes                 %7.3f s CPU (%.3f s wall)\n", Tapes, batch.CpuSeconds, batch.Seconds);
    // A ratio of 20 would mean that every tape costs as much as a process of its own; what lies
    // below it is work the tapes share.
    std::printf("  %d tapes take %.2fx the CPU time of one\n", Tapes, batch.CpuSeconds / single.CpuSeconds);
    return 0;
}
