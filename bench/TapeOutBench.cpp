// The champion's halt (3 states, 3 symbols, behind 99,999 padding cells; 374,676,383
// cells not "0") written as a JSON report and a tape file, in one process, side by
// side: from the rule engine's runs, against the way before them, a full Sync and then
// the machine's cells (the report through its buffered writer, the tape file one
// std::string per cell as it was). Best of a few turns taken alternately, CPU time
// (user and system) and wall clock; into /dev/null (formatting only) and into files.
//   quendal-tapeout-bench [turns]
#include "AtomicFile.h"
#include "Engine.h"
#include "QuendalImpl.h"
#include "RunReport.h"
#include "TapeOut.h"
#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TTime {
    double Wall = 1e30, Cpu = 1e30;
};

double CpuNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Keeps the best of each measure over the turns.
template <typename Work> void Measure(TTime& best, Work&& work)
{
    const double cpu = CpuNow();
    const auto start = std::chrono::steady_clock::now();
    work();
    best.Wall = std::min(best.Wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    best.Cpu = std::min(best.Cpu, CpuNow() - cpu);
}

// The tape file as it was written before runs: every cell through a std::function, a std::string each.
int OldTapeFile(const std::string& path, const TFastMachine& machine)
{
    TAtomicFile file(path);
    std::string buffer;
    bool first = true;
    machine.ForEachCell([&](const std::string& cell) {
        if (first)
            buffer += MarkToKeep(cell);
        first = false;
        buffer += cell;
        buffer += "\r\n";
        if (buffer.size() >= 1 << 16) {
            file.Write(buffer);
            buffer.clear();
        }
    });
    file.Write(buffer);
    return file.Commit() ? 0 : file.Error();
}

void WriteReport(const std::string& path, const TFastMachine& machine, const TEngine* engine)
{
    std::ofstream out(path, std::ios::binary);
    WriteJsonReport(out, machine, OutcomeOf(machine), nullptr, false, engine);
}

void Row(const char* what, const TTime& runs, const TTime& old)
{
    std::printf("  %-26s runs %7.3f s CPU %7.3f s wall   before %7.3f s CPU %7.3f s wall   %6.1fx CPU %6.1fx wall\n",
                what, runs.Cpu, runs.Wall, old.Cpu, old.Wall, old.Cpu / runs.Cpu, old.Wall / runs.Wall);
}

} // namespace

int main(int argc, char** argv)
{
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    TQuendal loaded;
    loaded.LoadProgram({"*P\t0\t0,R\tP", "P\tS\t0,R\tA", "A\t0\t0,R\tB", "A\t1\t2,L\tA", "A\t2\t1,R\tA",
                        "B\t0\t1,L\tA", "B\t1\t2,R\tB", "B\t2\t1,R\tC", "C\t0\t1,R\tZ", "C\t1\t1,L\tB",
                        "C\t2\t1,L\tC", "#Z"});
    TLineList tape(99'999, "0");
    tape.push_back("S");
    tape.push_back("0");
    loaded.LoadTape(tape);
    loaded.Reset();
    TFastMachine machine(loaded);
    const auto engine = MakeEngine(machine, TEngineKind::Rules);
    TTime run;
    Measure(run, [&] {
        engine->Run(INT64_MAX);
        engine->SyncFields();
    });
    int64_t notZero = 0, cells = 0;
    engine->ForEachRun([&](const uint32_t* block, int count, int64_t repeat) {
        cells += count * repeat;
        for (int i = 0; i < count; ++i)
            notZero += block[i] != 0 ? repeat : 0;
    });
    std::printf("champion halted after %lld steps in %s, %lld cells, %lld not \"0\" (run %.3f s CPU)\n",
                (long long)machine.Steps(), machine.State().c_str(), (long long)cells, (long long)notZero, run.Cpu);

    const fs::path dir = fs::temp_directory_path() / ("quendal-tapeout-" + std::to_string(getpid()));
    fs::create_directories(dir);
    TTime sync;
    // Both sides need the cells the old way had; Sync leaves the runs as they were.
    Measure(sync, [&] { engine->Sync(); });
    std::printf("Sync, laying out the cells: %.3f s CPU, %.3f s wall\n", sync.Cpu, sync.Wall);
    bool same = true;
    for (const bool toFiles : {false, true}) {
        std::printf("%s, best of %d turns:\n", toFiles ? "into files" : "into /dev/null", turns);
        const auto path = [&](const char* name) { return toFiles ? (dir / name).string() : std::string("/dev/null"); };
        TTime reportRuns, reportOld, tapeRuns, tapeOld;
        for (int turn = 0; turn < turns; ++turn) {
            Measure(reportRuns, [&] { WriteReport(path("runs.json"), machine, engine.get()); });
            Measure(reportOld, [&] { WriteReport(path("cells.json"), machine, nullptr); });
            Measure(tapeRuns, [&] { WriteTapeFile(path("runs.txt"), machine, {}, engine.get()); });
            Measure(tapeOld, [&] { OldTapeFile(path("cells.txt"), machine); });
            if (toFiles) {
                same = same && fs::file_size(dir / "runs.json") == fs::file_size(dir / "cells.json") &&
                       fs::file_size(dir / "runs.txt") == fs::file_size(dir / "cells.txt");
                fs::remove(dir / "cells.json");
                fs::remove(dir / "cells.txt");
            }
        }
        Row("JSON report", reportRuns, reportOld);
        Row("tape file", tapeRuns, tapeOld);
    }
    std::printf("  sizes %s (byte for byte: runner_tests, TapeRuns)\n", same ? "equal" : "DIFFER");
    fs::remove_all(dir);
    return same ? 0 : 1;
}
