#include "TestRun.h"

#include "CsvText.h"
#include "Interrupt.h"
#include "JsonText.h"
#include "RunReport.h"
#include "RunnerMessages.h"
#include "TestCase.h"
#include "TextFile.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace {

constexpr int ExitFailed = 4;
constexpr int ExitUsage = 2;
constexpr int ExitNoMemory = 5;
constexpr int ExitInterrupted = 130;

struct TProgramEntry {
    std::string File;
    std::unique_ptr<TTestProgram> Program; // null when the file could not be read
};

// Writes the results in the chosen form, case by case and program by program.
class TTestReport {
public:
    TTestReport(const TRunnerOptions& options, std::ostream& out) : FOptions(options), FOut(out)
    {
        if (FOptions.Csv)
            WriteCsvRow(FOut, {msg::ColumnProgram, msg::ColumnCase, msg::ColumnInput, msg::ColumnExpectations,
                               msg::ColumnResult, msg::ColumnReason, msg::ColumnSteps, msg::ColumnTape,
                               msg::ColumnCheck});
    }

    void Case(const TProgramEntry& entry, size_t number, const TTestCase& test, const TCaseResult& result)
    {
        if (FOptions.Csv)
            WriteCsvRow(FOut, {BytesToUtf8(entry.File), std::to_string(number), test.Input, test.ExpectationsText(),
                               result.Passed ? msg::TestPassed : msg::TestFailed, result.ReasonText,
                               std::to_string(result.Steps), result.TapeWord(),
                               entry.Program->Warned() ? msg::LevelWarning : ""});
        else if (FOptions.Json)
            WriteJson(entry, number, test, result);
        else if (!result.Passed)
            FOut << entry.File << ": " << FailureText(number, test, result) << '\n';
    }

    void Summary(const TProgramEntry& entry, size_t passed, size_t done, size_t total)
    {
        if (FOptions.Csv || FOptions.Json)
            return;
        FOut << msg::FormatAll(done < total ? runmsg::TestsInterrupted : runmsg::TestsSummary,
                               {entry.File, std::to_string(passed), std::to_string(done)});
        if (entry.Program->Warned())
            FOut << runmsg::TestsCheckWarned;
        FOut << '\n';
    }

private:
    const TRunnerOptions& FOptions;
    std::ostream& FOut;

    void WriteJson(const TProgramEntry& entry, size_t number, const TTestCase& test, const TCaseResult& result)
    {
        const auto key = [&](const char* name) { FOut << ",\"" << name << "\":"; };
        FOut << "{\"program\":";
        WriteJsonString(FOut, BytesToUtf8(entry.File));
        key("case");
        FOut << number;
        key("line");
        FOut << test.Line;
        key("input");
        WriteJsonString(FOut, test.Input);
        key("expectations");
        WriteTexts(test.Expectations, [](size_t) { return true; });
        key("failed");
        WriteTexts(test.Expectations, [&](size_t i) { return !result.Held[i]; });
        key("passed");
        FOut << (result.Passed ? "true" : "false");
        key("reason");
        WriteJsonString(FOut, result.ReasonCode());
        key("reasonText");
        WriteJsonString(FOut, result.ReasonText);
        key("steps");
        FOut << result.Steps;
        key("state");
        WriteJsonString(FOut, result.State);
        key("position");
        FOut << result.Position;
        key("tape");
        WriteJsonString(FOut, result.TapeWord());
        key("checkWarning");
        FOut << (entry.Program->Warned() ? "true" : "false") << "}\n";
    }

    template <typename Which> void WriteTexts(const std::vector<TExpectation>& expectations, Which which)
    {
        FOut << '[';
        bool first = true;
        for (size_t i = 0; i < expectations.size(); ++i) {
            if (!which(i))
                continue;
            FOut << (first ? "" : ",");
            WriteJsonString(FOut, expectations[i].Text);
            first = false;
        }
        FOut << ']';
    }
};

// Every program is read before any case runs, so Ctrl+C during the runs always
// finds the run in progress rather than a read that waits.
std::vector<TProgramEntry> ReadPrograms(const std::vector<std::string>& files, std::ostream& err, int& status)
{
    const TInterruptEndsProcess atOnce;
    std::vector<TProgramEntry> programs;
    for (const std::string& file : files) {
        TProgramEntry entry{file, nullptr};
        try {
            entry.Program = std::make_unique<TTestProgram>(ReadTextFileLines(file));
        } catch (const TFileError& failure) {
            WriteError(err, failure.what());
            status = std::max(status, ExitUsage);
        } catch (const std::bad_alloc&) {
            WriteError(err, msg::Format(msg::OutOfMemoryFor, file) + '.');
            status = std::max(status, ExitNoMemory);
        }
        programs.push_back(std::move(entry));
    }
    return programs;
}

// The test file's cases; nothing after an error, which is then written to err.
std::optional<std::vector<TTestCase>> ReadCases(const std::string& file, std::ostream& err)
{
    const TInterruptEndsProcess atOnce;
    try {
        return ReadTestFile(file);
    } catch (const TFileError& failure) {
        WriteError(err, failure.what());
    } catch (const TTestFileError& failure) {
        WriteError(err, msg::FormatAll(msg::TestFileError, {file, failure.what()}));
    }
    return std::nullopt;
}

} // namespace

int RunTests(const TRunnerOptions& options, const TRunEnvironment& environment, std::ostream& out,
             std::ostream& err)
{
    const auto cases = ReadCases(*options.TestsFile, err);
    if (!cases)
        return ExitUsage;
    int status = 0;
    const std::vector<TProgramEntry> programs = ReadPrograms(options.ProgramFiles, err, status);
    const auto interrupted = [&] { return environment.Interrupted && *environment.Interrupted; };

    TTestReport report(options, out);
    bool anyFailed = false;
    for (const TProgramEntry& entry : programs) {
        if (!entry.Program)
            continue;
        size_t passed = 0, done = 0;
        for (; done < cases->size() && out; ++done) {
            const auto result = interrupted() ? std::nullopt : entry.Program->Run((*cases)[done], interrupted);
            if (!result)
                break;
            report.Case(entry, done + 1, (*cases)[done], *result);
            passed += result->Passed;
        }
        report.Summary(entry, passed, done, cases->size());
        out.flush();
        if (done < cases->size() && interrupted())
            return ExitInterrupted;
        anyFailed = anyFailed || passed < cases->size();
    }
    return status != 0 ? status : anyFailed ? ExitFailed : 0;
}
