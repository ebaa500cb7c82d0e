/*
 * Replays stored fuzz inputs as ordinary parameterized tests, one per target. A parameter pairs a
 * corpus folder with a target function; the test lists that folder below QUENDAL_FUZZ_CORPUS,
 * reads each file as raw bytes and passes them to the function. A std::exception from the function
 * counts as a failed check.
 */
#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TTarget {
    const char* folder;
    int (*run)(const uint8_t*, size_t);
    friend void PrintTo(const TTarget& t, std::ostream* out) { *out << t.folder; }
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<fs::path> CorpusOf(const TTarget& target)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(QUENDAL_FUZZ_CORPUS) / target.folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // directory_iterator promises no order, so sorting by path makes runs over the same corpus
    // replay and report in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusReplay : public testing::TestWithParam<TTarget> {};

TEST_P(CorpusReplay, everySeedPassesTheTargetsChecks)
{
    const std::vector<fs::path> files = CorpusOf(GetParam());
    // A corpus that went missing must not pass for a clean one.
    ASSERT_GE(files.size(), 5u);
    for (const fs::path& file : files) {
        const std::string bytes = ReadBytes(file);
        try {
            GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& failure) {
            // ADD_FAILURE records the failure without leaving the test, so the remaining seeds
            // still run and one run names each file that throws a std::exception.
            ADD_FAILURE() << file.filename() << ": " << failure.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay,
                         testing::Values(TTarget{"textfile", &FuzzTextFile}, TTarget{"machines", &FuzzMachines},
                                         TTarget{"runner", &FuzzRunner}),
                         [](const testing::TestParamInfo<TTarget>& info) { return std::string(info.param.folder); });

} // namespace
