// The report and the tape file written from an engine's runs against the same
// written from the machine's cells after a full Sync: byte for byte.
#include "Engine.h"
#include "MacroEngine.h"
#include "MachineFields.h"
#include "QuendalImpl.h"
#include "RuleMachines.h"
#include "RunReport.h"
#include "TapeOut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TWritten {
    std::string Text, Json, TapeFile;
    int Error = -1;
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TWritten WriteAll(const TFastMachine& machine, const TEngine* engine, const fs::path& tapeFile)
{
    TWritten written;
    std::ostringstream text, json;
    const TRunOutcome outcome = OutcomeOf(machine);
    WriteTextReport(text, machine, outcome, false, engine);
    WriteJsonReport(json, machine, outcome, nullptr, false, engine);
    written.Text = text.str();
    written.Json = json.str();
    written.Error = WriteTapeFile(tapeFile.string(), machine, {}, engine);
    written.TapeFile = ReadBytes(tapeFile);
    return written;
}

struct TCase {
    std::string Name;
    std::unique_ptr<TQuendal> Machine;
    int BlockLength; // 0: the engine chooses
    bool Rules;
    int64_t Limit;
};

class TapeRuns : public ::testing::Test {
protected:
    fs::path FDir = fs::temp_directory_path() / ("quendal-taperuns-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(FDir); }
    void TearDown() override { fs::remove_all(FDir); }

    // Returns whether the runs side really came from runs.
    bool ExpectSameWritten(const TCase& c)
    {
        TFastMachine fromRuns(*c.Machine), fromCells(*c.Machine);
        TMacroEngine runs(fromRuns, c.BlockLength, c.Rules), cells(fromCells, c.BlockLength, c.Rules);
        runs.Run(c.Limit);
        runs.SyncFields();
        cells.Run(c.Limit);
        cells.Sync();
        const TWritten expected = WriteAll(fromCells, nullptr, FDir / "cells.txt");
        const TWritten actual = WriteAll(fromRuns, &runs, FDir / "runs.txt");
        EXPECT_EQ(expected.Error, 0) << c.Name;
        EXPECT_EQ(actual.Error, 0) << c.Name;
        // Whole strings of megabytes are not printed: their sizes and the first difference tell enough.
        const auto same = [&](const std::string& a, const std::string& b, const char* what) {
            const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
            EXPECT_TRUE(a == b) << c.Name << ", " << what << ": " << a.size() << " against " << b.size()
                                << " bytes, first difference at " << at;
        };
        same(expected.Text, actual.Text, "text");
        same(expected.Json, actual.Json, "json");
        same(expected.TapeFile, actual.TapeFile, "tape file");
        return runs.ForEachRun([](const uint32_t*, int, int64_t) {});
    }
};

TEST_F(TapeRuns, writeWhatTheSyncedCellsWrite)
{
    std::vector<TCase> cases;
    // Names that JSON escapes, a first cell that keeps a byte order mark, and a tape of
    // alternating cells, so blocks of two repeat and blocks of three do not.
    const TLineList odd = {"*a\t_\t\"q,r\tb", "b\t_\tü\\,r\ta", "#Z"};
    for (const int k : {1, 2, 3, 4})
        cases.push_back({"odd names, k " + std::to_string(k), Loaded(odd, {"\xEF\xBB\xBFx", "_", "_"}, 1), k, k % 2 == 0,
                         100'001});
    // One symbol written far to the right: one long run crossing many buffers.
    cases.push_back({"one long run", Loaded({"*a\t_\t1,r\ta", "#Z"}, {"_"}), 3, true, 1'000'000});
    for (const int64_t limit : {int64_t(0), int64_t(999), int64_t(1'000'000'007), int64_t(10'000'000'000)})
        cases.push_back({"champion at " + std::to_string(limit), Loaded(ChampionProgram(), ChampionTape(1000)), 0,
                         true, limit});
    for (unsigned seed = 0; seed < 60; ++seed) {
        std::mt19937 random(seed);
        const auto [program, tape] = RandomCase(random, seed);
        const int64_t position = seed % 3 == 0 ? int64_t(tape.size() / 2) : 0;
        cases.push_back({"seed " + std::to_string(seed), Loaded(program, tape, position), 1 + int(seed % 4),
                         seed % 4 < 2, int64_t(random() % 1'000'000)});
    }
    for (const TLongTapeMachine& m : LongTapeMachines())
        for (const int64_t limit : {int64_t(1'000), int64_t(400'003), int64_t(5'000'000)})
            cases.push_back({std::string(m.Name) + " at " + std::to_string(limit), Loaded(m.Program, m.Tape, m.Position),
                             1 + int(limit % 3), limit % 2 == 1, limit});
    int fromRuns = 0;
    for (const TCase& c : cases)
        fromRuns += ExpectSameWritten(c);
    // Engines that handed the run over to stepping keep no runs; most here do.
    EXPECT_GT(fromRuns, int(cases.size()) / 2);
}

TEST_F(TapeRuns, aCancelledTapeFileLeavesTheOldOne)
{
    const auto machine = Loaded({"*a\t_\t1,r\ta", "#Z"}, {"_"});
    TFastMachine fast(*machine);
    TMacroEngine engine(fast, 2, true);
    engine.Run(1'000'000);
    engine.SyncFields();
    const fs::path target = FDir / "out.txt";
    std::ofstream(target, std::ios::binary) << "alt\r\n";
    int asked = 0;
    // Three megabytes of cells: cancelled once the first 64 KiB have gone out.
    EXPECT_EQ(WriteTapeFile(target.string(), fast, [&] { return ++asked > 1; }, &engine), EINTR);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadBytes(target), "alt\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir), {}), 1) << "no piece left behind";
}

} // namespace
