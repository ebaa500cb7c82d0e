/*
 * Turns the command-line arguments into a TRunnerOptions or a single error message.
 * ParseRunnerOptions works in two passes: a loop reads the arguments from left to right, filling
 * options and collecting plain file names, and then a chain of checks judges the combinations,
 * which needs every option known. The first problem found ends the parse, so the order of the
 * checks decides which message the user sees. The helpers above it check single values and write
 * their results only on success. TapeOutPath and PicturePath are used afterwards, to turn a path
 * with a number mark into the path for one tape.
 */
#include "RunnerOptions.h"

#include "PngFile.h"
#include "QuendalVersion.h"
#include "RunnerMessages.h"
#include "XlsxReport.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// Replaced by the tape's number in --tape-out and --picture paths; with several tapes a path
// without it is refused.
constexpr std::string_view TapeNumberMark = "{}";

// Reads a plain decimal number for every numeric option, not just the step limit. Zero is
// accepted; the caller checks any tighter range. On failure value keeps what it held.
bool ParseStepLimit(const std::string& text, int64_t& value)
{
    // from_chars would accept a leading minus, so "-5" has to be turned away here, together with
    // "+5", " 5" and the empty text.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Digits alone can still be too large: 9223372036854775808 is one more than int64_t holds and
    // comes back as an error, not as a wrapped number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Matches the whole name, case included: "macro" is found, "Macro" is not. kind stays as it was
// when nothing matches.
bool ParseEngine(const std::string& text, TEngineKind& kind)
{
    static const std::pair<const char*, TEngineKind> names[] = {
        {"step", TEngineKind::Step}, {"macro", TEngineKind::Macro}, {"auto", TEngineKind::Auto}, {"rules", TEngineKind::Rules}};
    for (const auto& [name, value] : names)
        if (text == name) {
            kind = value;
            return true;
        }
    return false;
}

// As a file argument this names standard input. It starts with a dash, so the option loop has to
// test for it before it looks for options.
constexpr std::string_view StandardInput = "-";

// "WxH", each side 1 to MaxPictureSide pixels.
bool ParsePictureSize(const std::string& text, int& width, int& height)
{
    constexpr int64_t MaxPictureSide = 10'000;
    const auto x = text.find('x');
    int64_t w = 0, h = 0;
    // The split is at the first "x": "800x600" gives 800 and 600, while "800x600x2" fails because
    // "600x2" is not all digits. A missing side, as in "800x", fails as empty text.
    if (x == std::string::npos || !ParseStepLimit(text.substr(0, x), w) || !ParseStepLimit(text.substr(x + 1), h) ||
        w < 1 || h < 1 || w > MaxPictureSide || h > MaxPictureSide)
        return false;
    // Written only after both sides passed, so a bad value leaves the caller's size whole. The
    // upper bound also makes the casts to int lossless.
    width = int(w);
    height = int(h);
    return true;
}

// "FROM-TO", FROM before TO.
bool ParsePictureSteps(const std::string& text, int64_t& first, int64_t& last)
{
    const auto dash = text.find('-');
    int64_t from = 0, to = 0;
    // "10-20" gives 10 and 20. "-20" fails because the part before the dash is empty, and "5-5"
    // fails because the range must span at least one step.
    if (dash == std::string::npos || !ParseStepLimit(text.substr(0, dash), from) ||
        !ParseStepLimit(text.substr(dash + 1), to) || from >= to)
        return false;
    first = from;
    last = to;
    return true;
}

// What --picture and its companions need, once every option is read.
bool CheckPictureOptions(const TRunnerOptions& options, std::string& error)
{
    // The first matching branch sets the message. The result is read off error itself, so error
    // must be empty on entry.
    if (options.Picture.empty() && (options.PictureSizeGiven || options.PictureLegend))
        error = runmsg::PictureOptionsAlone;
    else if (options.Picture.empty() && options.PictureStepsGiven)
        error = runmsg::PictureStepsAlone;
    else if (!options.Picture.empty() && !PngAvailable())
        error = runmsg::PictureUnavailable;
    else if (options.PictureLegend && options.Json)
        error = runmsg::PictureLegendWithJson;
    else if (options.TapeFiles.size() > 1 && !options.Picture.empty() &&
             options.Picture.find(TapeNumberMark) == std::string::npos)
        error = runmsg::PictureNeedsNumber;
    return error.empty();
}

// Puts the number in place of every mark: "{}/tape{}.txt" with 12 becomes "12/tape12.txt". A path
// without a mark comes back unchanged.
std::string NumberedPath(std::string path, size_t number)
{
    const std::string text = std::to_string(number);
    // The search goes on behind the digits just inserted, at + text.size(), because the
    // replacement may be longer or shorter than the mark.
    for (size_t at = path.find(TapeNumberMark); at != std::string::npos;
         at = path.find(TapeNumberMark, at + text.size()))
        path.replace(at, TapeNumberMark.size(), text);
    return path;
}

// "--name=value" written as one argument.
struct TSplitOption {
    std::string Name;
    // Empty optional means no "=" was written; "--json=" holds an empty string instead, which
    // still counts as a value.
    std::optional<std::string> Value;
};

TSplitOption SplitOption(const std::string& arg)
{
    // Only the first "=" splits, so "--tape-out=a=b" keeps "a=b" as its value. Arguments with a
    // single dash are not split: "-h=1" stays whole and ends as an unknown option.
    const auto equals = arg.find('=');
    if (!arg.starts_with("--") || equals == std::string::npos)
        return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// The option's value: after its "=", else the next argument (then i moves onto it).
bool TakeValue(const std::vector<std::string>& args, size_t& i, TSplitOption& option, std::string& value,
               std::string& error)
{
    if (option.Value) {
        value = *option.Value;
        // Emptied to mark the value as used; the check at the end of the option loop reports any
        // value still there.
        option.Value.reset();
        return true;
    }
    if (i + 1 >= args.size()) {
        error = runmsg::Format(runmsg::MissingValue, option.Name);
        return false;
    }
    // The next argument is taken whatever it looks like, even with a leading dash, so
    // "--expect-state -x" expects the state "-x". Moving i keeps the loop from reading it again as
    // an option or a file.
    value = args[++i];
    return true;
}

// --check and --tests take programs only.
std::optional<TRunnerOptions> ProgramsOnly(TRunnerOptions& options, const std::vector<std::string>& files,
                                           std::string& error)
{
    options.ProgramFiles = files;
    if (options.CheckFile) {
        // The value of --check is itself the first program: "--check a b c" leaves b and c in
        // files, and the list becomes a, b, c.
        options.ProgramFiles.insert(options.ProgramFiles.begin(), *options.CheckFile);
        return options;
    }
    // Options that shape a single run on a tape do not go with --tests. MaxSteps and Engine have
    // no "given" flag, so they are compared with their defaults.
    const bool runOptions = options.Trace || options.Progress || options.Rules || !options.TapeOut.empty() ||
                            !options.Picture.empty() || options.ExpectState ||
                            options.MaxSteps != DefaultMaxSteps || options.Engine != TEngineKind::Auto;
    if (files.empty())
        error = runmsg::TestsMissingPrograms;
    else if (runOptions)
        error = runmsg::TestsWithRunOptions;
    else if (options.Csv && options.Json)
        error = runmsg::CsvWithJson;
    else
        return options;
    return std::nullopt;
}

} // namespace

std::optional<TRunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args, std::string& error)
{
    TRunnerOptions options;
    std::vector<std::string> files;
    bool onlyFiles = false;

    // i is also moved by TakeValue, through the lambda below, when an option's value is the next
    // argument. A repeated option with one value overwrites the earlier one.
    for (size_t i = 0; i < args.size(); ++i) {
        TSplitOption option = SplitOption(args[i]);
        const std::string& arg = option.Name;
        const auto takeValue = [&](std::string& value) { return TakeValue(args, i, option, value, error); };
        if (onlyFiles || arg == StandardInput || !arg.starts_with("-")) {
            // After "--" a file may be called "--a=b", which SplitOption has cut in two. The value
            // is dropped so that it is not reported as unexpected, and the uncut argument is
            // stored as the file name.
            option.Value.reset();
            files.push_back(args[i]);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--help" || arg == "-h") {
            options.Help = true;
        } else if (arg == "--version") {
            options.Version = true;
        } else if (arg == "--json") {
            options.Json = true;
        } else if (arg == "--trace") {
            options.Trace = true;
        } else if (arg == "--progress") {
            options.Progress = true;
        } else if (arg == "--detect-loops") {
            options.DetectLoops = true;
        } else if (arg == "--rules") {
            options.Rules = true;
        } else if (arg == "--expect-state") {
            std::string state;
            if (!takeValue(state))
                return std::nullopt;
            // Kept as an optional, so that "--expect-state=" with an empty name still counts as
            // given.
            options.ExpectState = state;
        } else if (arg == "--check") {
            std::string program;
            if (!takeValue(program))
                return std::nullopt;
            options.CheckFile = program;
        } else if (arg == "--tests") {
            std::string file;
            if (!takeValue(file))
                return std::nullopt;
            options.TestsFile = file;
        } else if (arg == "--csv") {
            options.Csv = true;
        } else if (arg == "--xlsx") {
            if (!takeValue(options.XlsxFile))
                return std::nullopt;
            // An empty name means "not given" in the checks further down, so "--xlsx=" has to fail
            // here or the option would be silently ignored. --html, --tape-out and --picture do
            // the same for their names.
            if (options.XlsxFile.empty()) {
                error = runmsg::Format(runmsg::EmptyFileName, arg);
                return std::nullopt;
            }
            // Asked while parsing, so that a build without workbook support says so before any
            // test has run.
            if (!XlsxAvailable()) {
                error = runmsg::XlsxUnavailable;
                return std::nullopt;
            }
        } else if (arg == "--html") {
            if (!takeValue(options.HtmlFile))
                return std::nullopt;
            if (options.HtmlFile.empty()) {
                error = runmsg::Format(runmsg::EmptyFileName, arg);
                return std::nullopt;
            }
        } else if (arg == "--dot") {
            std::string program;
            if (!takeValue(program))
                return std::nullopt;
            options.DotFile = program;
        } else if (arg == "--tape-out") {
            if (!takeValue(options.TapeOut))
                return std::nullopt;
            if (options.TapeOut.empty()) {
                error = runmsg::Format(runmsg::EmptyFileName, arg);
                return std::nullopt;
            }
        } else if (arg == "--picture") {
            if (!takeValue(options.Picture))
                return std::nullopt;
            if (options.Picture.empty()) {
                error = runmsg::Format(runmsg::EmptyFileName, arg);
                return std::nullopt;
            }
        } else if (arg == "--picture-size") {
            std::string value;
            if (!takeValue(value))
                return std::nullopt;
            if (!ParsePictureSize(value, options.PictureWidth, options.PictureHeight)) {
                error = runmsg::Format(runmsg::BadPictureSize, value);
                return std::nullopt;
            }
            // The size alone can't tell whether the option was used, since 800x600 may be typed or
            // be the default. CheckPictureOptions needs to know.
            options.PictureSizeGiven = true;
        } else if (arg == "--picture-steps") {
            std::string value;
            if (!takeValue(value))
                return std::nullopt;
            if (!ParsePictureSteps(value, options.PictureFirst, options.PictureLast)) {
                error = runmsg::Format(runmsg::BadPictureSteps, value);
                return std::nullopt;
            }
            options.PictureStepsGiven = true;
        } else if (arg == "--picture-legend") {
            options.PictureLegend = true;
        } else if (arg == "--engine") {
            std::string value;
            if (!takeValue(value))
                return std::nullopt;
            if (!ParseEngine(value, options.Engine)) {
                error = runmsg::Format(runmsg::BadEngine, value);
                return std::nullopt;
            }
        } else if (arg == "--break") {
            std::string value;
            int64_t line = 0;
            if (!takeValue(value))
                return std::nullopt;
            if (!ParseStepLimit(value, line)) {
                error = runmsg::Format(runmsg::BadBreakLine, value);
                return std::nullopt;
            }
            // A set, so naming a line twice has no further effect.
            options.BreakLines.insert(line);
        } else if (arg == "--max-steps") {
            std::string value;
            if (!takeValue(value))
                return std::nullopt;
            if (!ParseStepLimit(value, options.MaxSteps)) {
                error = runmsg::Format(runmsg::BadStepLimit, value);
                return std::nullopt;
            }
        } else {
            error = runmsg::Format(runmsg::UnknownOption, arg);
            return std::nullopt;
        }
        // A value after "=" that no branch took belongs to an option without one.
        if (option.Value) {
            error = runmsg::Format(runmsg::UnexpectedValue, arg);
            return std::nullopt;
        }
    }

    // Comes before the combination checks, so --help works without any files. A bad option
    // anywhere on the line has already failed in the loop.
    if (options.Help || options.Version)
        return options;
    if (options.CheckFile && options.DotFile) {
        error = runmsg::CheckWithDot;
        return std::nullopt;
    }
    // Here the plain arguments are programs, not a program and its tapes, so the file checks below
    // must not see them. Past this point neither option is set, which is why --csv, --xlsx and
    // --html are errors there.
    if (options.CheckFile || options.TestsFile)
        return ProgramsOnly(options, files, error);
    if (options.Csv) {
        error = runmsg::CsvWithoutTests;
        return std::nullopt;
    }
    if (!options.XlsxFile.empty()) {
        error = runmsg::XlsxWithoutTests;
        return std::nullopt;
    }
    if (!options.HtmlFile.empty()) {
        error = runmsg::HtmlWithoutTests;
        return std::nullopt;
    }
    // A diagram needs no tape, so this returns before the demand for two files. The program comes
    // from the option itself and any further file is refused.
    if (options.DotFile) {
        if (!files.empty()) {
            error = runmsg::DotWithTapes;
            return std::nullopt;
        }
        return options;
    }
    if (options.Json && options.Trace) {
        error = runmsg::TraceWithJson;
        return std::nullopt;
    }
    if (options.DetectLoops && options.Trace) {
        error = runmsg::TraceWithDetectLoops;
        return std::nullopt;
    }
    // A run needs the program and at least one tape.
    if (files.size() < 2) {
        error = runmsg::MissingFiles;
        return std::nullopt;
    }
    // Standard input can be read to its end just once, so "-" may stand for the program or for one
    // tape, not for both or for two tapes.
    if (std::count(files.begin(), files.end(), StandardInput) > 1) {
        error = runmsg::StandardInputTwice;
        return std::nullopt;
    }
    // Position decides the role: the first file is the program, the rest are the tapes in the
    // order given, which their 1-based numbers follow.
    options.ProgramFile = files[0];
    options.TapeFiles.assign(files.begin() + 1, files.end());
    // Three tapes with "out.txt" would all be saved under one path; "out{}.txt" gives out1.txt,
    // out2.txt and out3.txt. A single tape needs no mark.
    if (options.TapeFiles.size() > 1 && !options.TapeOut.empty() &&
        options.TapeOut.find(TapeNumberMark) == std::string::npos) {
        error = runmsg::TapeOutNeedsNumber;
        return std::nullopt;
    }
    if (!CheckPictureOptions(options, error))
        return std::nullopt;
    return options;
}

std::string TapeOutPath(const TRunnerOptions& options, size_t number) { return NumberedPath(options.TapeOut, number); }

std::string PicturePath(const TRunnerOptions& options, size_t number) { return NumberedPath(options.Picture, number); }

std::string RunnerUsage() { return runmsg::Usage; }

std::string RunnerVersion() { return runmsg::Format(runmsg::VersionLine, QuendalVersion); }
