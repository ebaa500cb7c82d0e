#include "RunnerOptions.h"

#include "RunnerMessages.h"

#include <charconv>

namespace {

bool ParseStepLimit(const std::string& text, int64_t& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::optional<TRunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args, std::string& error)
{
    TRunnerOptions options;
    std::vector<std::string> files;
    bool onlyFiles = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto takeValue = [&](std::string& value) {
            if (i + 1 >= args.size()) {
                error = runmsg::Format(runmsg::MissingValue, arg);
                return false;
            }
            value = args[++i];
            return true;
        };
        if (onlyFiles || arg == "-" || !arg.starts_with("-")) {
            files.push_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--help" || arg == "-h") {
            options.Help = true;
        } else if (arg == "--json") {
            options.Json = true;
        } else if (arg == "--trace") {
            options.Trace = true;
        } else if (arg == "--tape-out") {
            if (!takeValue(options.TapeOut))
                return std::nullopt;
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
    }

    if (options.Help)
        return options;
    if (options.Json && options.Trace) {
        error = runmsg::TraceWithJson;
        return std::nullopt;
    }
    if (files.size() != 2) {
        error = files.size() < 2 ? runmsg::MissingFiles : runmsg::TooManyFiles;
        return std::nullopt;
    }
    options.ProgramFile = files[0];
    options.TapeFile = files[1];
    return options;
}

std::string RunnerUsage() { return runmsg::Usage; }
