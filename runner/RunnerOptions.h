#pragma once

#include "Engine.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Long enough for the classic busy beavers, short enough that a machine running
// right forever stops long before its tape fills the memory.
inline constexpr int64_t DefaultMaxSteps = 100'000'000;

struct TRunnerOptions {
    int64_t MaxSteps = DefaultMaxSteps;
    bool Json = false;
    bool Trace = false;
    bool Help = false;
    bool Version = false;
    bool Progress = false;
    bool DetectLoops = false;
    bool Rules = false; // --rules: the rules proven during the run, after the report
    TEngineKind Engine = TEngineKind::Auto;
    std::optional<std::string> ExpectState;
    std::set<int64_t> BreakLines; // --break: 1-based program lines, checked against the program later
    std::optional<std::string> CheckFile; // --check: only programs are checked, nothing runs
    std::optional<std::string> TestsFile; // --tests: its cases run on every program
    bool Csv = false;
    std::string XlsxFile; // --xlsx: with --tests, the results also as an Excel workbook
    std::string HtmlFile; // --html: with --tests, the class report as a page
    std::vector<std::string> ProgramFiles; // with --check or --tests: every program named
    std::optional<std::string> DotFile; // --dot: only this program's state diagram is printed
    std::string TapeOut; // with several tapes "{}" stands for the tape's number
    std::string Picture; // --picture: a PNG of the run, "{}" as with TapeOut
    int PictureWidth = 800, PictureHeight = 600;
    bool PictureSizeGiven = false;
    bool PictureLegend = false; // print the picture's legend after the report
    // --picture-steps: the steps the picture shows, the last one at most the run's end.
    int64_t PictureFirst = 0, PictureLast = std::numeric_limits<int64_t>::max();
    bool PictureStepsGiven = false;
    std::string ProgramFile;
    std::vector<std::string> TapeFiles;
};

// Where the final tape of the tape with this 1-based number is saved.
std::string TapeOutPath(const TRunnerOptions& options, size_t number);
// Where the picture of the tape with this 1-based number is saved.
std::string PicturePath(const TRunnerOptions& options, size_t number);

// Parses the command line (without the program name). On bad usage returns
// nothing and sets error to a German message.
std::optional<TRunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args, std::string& error);

// The German --help text.
std::string RunnerUsage();

// The --version line: program name and version.
std::string RunnerVersion();
