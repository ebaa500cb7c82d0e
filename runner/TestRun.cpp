#include "TestRun.h"

#include "CsvText.h"
#include "GradeRows.h"
#include "HtmlReport.h"
#include "Interrupt.h"
#include "JsonText.h"
#include "RunReport.h"
#include "RunnerMessages.h"
#include "TapeOut.h"
#include "TestCase.h"
#include "TextFile.h"
#include "XlsxReport.h"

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
    std::string Error;                     // then: why not
    TCheckSummary Check;
};

// Writes the results in the chosen form, case by case and program by program, and
// keeps the rows for a workbook, which is written whole at the end.
class TTestReport {
public:
    TTestReport(const TRunnerOptions& options, std::ostream& out) : FOptions(options), FOut(out)
    {
        if (FOptions.Csv)
            WriteCsvRow(FOut, GradeHeader());
        FPage.TestFile = BytesToUtf8(*FOptions.TestsFile);
        FPage.Date = TodayText();
    }

    // The cases every following program runs on.
    void Begin(const std::vector<TTestCase>& cases)
    {
        FCases = &cases;
        FOutcome = {};
    }

    void Case(const TProgramEntry& entry, size_t number, const TTestCase& test, const TCaseResult& result)
    {
        TGradeRow row = CaseRow(entry.File, number, test, result, entry.Check);
        if (FOptions.Csv)
            WriteCsv(row);
        else if (FOptions.Json)
            WriteJson(entry, number, test, result);
        else if (!result.Passed)
            FOut << entry.File << ": " << FailureText(number, test, result) << '\n';
        Keep(std::move(row));
        if (!FOptions.HtmlFile.empty())
            FOutcome.Add(*FCases, result);
    }

    // A program that could not be read fails every case, in one row of its own.
    void Unreadable(const TProgramEntry& entry, size_t cases)
    {
        TGradeRow row = UnreadableRow(entry.File, entry.Error);
        if (FOptions.Csv)
            WriteCsv(row);
        else if (FOptions.Json)
            WriteUnreadableJson(entry, cases);
        else
            FOut << msg::FormatAll(runmsg::TestsSummary, {entry.File, "0", std::to_string(cases)}) << " ("
                 << msg::TestUnreadable << ")\n";
        Keep(std::move(row));
        FPrograms.push_back({BytesToUtf8(entry.File), 0, cases, true});
        if (!FOptions.HtmlFile.empty())
            FPage.Programs.push_back(UnreadableProgram(BytesToUtf8(entry.File), entry.Error, cases));
    }

    void Summary(const TProgramEntry& entry, size_t passed, size_t done, size_t total)
    {
        FPrograms.push_back({BytesToUtf8(entry.File), passed, total, false});
        if (!FOptions.HtmlFile.empty()) {
            FPage.Programs.push_back(ReportProgram(BytesToUtf8(entry.File), entry.Check, *FCases, FOutcome));
            FOutcome = {};
        }
        if (FOptions.Csv || FOptions.Json)
            return;
        FOut << msg::FormatAll(done < total ? runmsg::TestsInterrupted : runmsg::TestsSummary,
                               {entry.File, std::to_string(passed), std::to_string(done)});
        if (entry.Check.Warned)
            FOut << runmsg::TestsCheckWarned;
        FOut << '\n';
    }

    // --xlsx; false after writing why not to err.
    bool SaveWorkbook(std::ostream& err) const
    {
        if (FOptions.XlsxFile.empty())
            return true;
        const int error = WriteXlsxFile(FOptions.XlsxFile, FRows, FPrograms);
        if (error != 0)
            WriteError(err, TapeOutFailure(FOptions.XlsxFile, error));
        return error == 0;
    }

    // --html; false after writing why not to err.
    bool SavePage(std::ostream& err) const
    {
        if (FOptions.HtmlFile.empty())
            return true;
        const int error = WriteHtmlReport(FOptions.HtmlFile, FPage);
        if (error != 0)
            WriteError(err, TapeOutFailure(FOptions.HtmlFile, error));
        return error == 0;
    }

private:
    const TRunnerOptions& FOptions;
    std::ostream& FOut;
    TClassReport FPage; // only for --html
    const std::vector<TTestCase>* FCases = nullptr;
    TProgramOutcome FOutcome; // the current program's, only for --html
    std::vector<TGradeRow> FRows; // only for a workbook
    std::vector<TProgramGrade> FPrograms;

    void Keep(TGradeRow row)
    {
        if (!FOptions.XlsxFile.empty())
            FRows.push_back(std::move(row));
    }

    void WriteCsv(const TGradeRow& row)
    {
        std::vector<std::string> fields;
        for (const TGradeCell& cell : row.Cells)
            fields.push_back(cell.Text);
        WriteCsvRow(FOut, fields);
    }

    void Key(const char* name) { FOut << ",\"" << name << "\":"; }

    void WriteCheckJson(const TProgramEntry& entry)
    {
        Key("checkWarning");
        FOut << (entry.Check.Warned ? "true" : "false");
        Key("checkFindings");
        FOut << entry.Check.Findings;
        Key("firstWarning");
        if (entry.Check.FirstWarning.empty())
            FOut << "null";
        else
            WriteJsonString(FOut, entry.Check.FirstWarning);
    }

    void WriteJson(const TProgramEntry& entry, size_t number, const TTestCase& test, const TCaseResult& result)
    {
        FOut << "{\"program\":";
        WriteJsonString(FOut, BytesToUtf8(entry.File));
        Key("case");
        FOut << number;
        Key("line");
        FOut << test.Line;
        Key("input");
        WriteJsonString(FOut, test.Input);
        Key("expectations");
        WriteTexts(test.Expectations, [](size_t) { return true; });
        Key("failed");
        WriteTexts(test.Expectations, [&](size_t i) { return !result.Held[i]; });
        Key("passed");
        FOut << (result.Passed ? "true" : "false");
        Key("result");
        WriteJsonString(FOut, result.Passed ? msg::TestPassed : msg::TestFailed);
        Key("reason");
        WriteJsonString(FOut, result.ReasonCode());
        Key("reasonText");
        WriteJsonString(FOut, result.ReasonText);
        Key("steps");
        FOut << result.Steps;
        Key("state");
        WriteJsonString(FOut, result.State);
        Key("position");
        FOut << result.Position;
        Key("tape");
        WriteJsonString(FOut, result.TapeWord());
        WriteCheckJson(entry);
        FOut << "}\n";
    }

    void WriteUnreadableJson(const TProgramEntry& entry, size_t cases)
    {
        FOut << "{\"program\":";
        WriteJsonString(FOut, BytesToUtf8(entry.File));
        Key("passed");
        FOut << "false";
        Key("result");
        WriteJsonString(FOut, msg::TestUnreadable);
        Key("error");
        WriteJsonString(FOut, entry.Error);
        Key("cases");
        FOut << cases << "}\n";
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
std::vector<TProgramEntry> ReadPrograms(const std::vector<std::string>& files, bool detectLoops, std::ostream& err,
                                        int& status)
{
    const TInterruptEndsProcess atOnce;
    std::vector<TProgramEntry> programs;
    for (const std::string& file : files) {
        TProgramEntry entry{file, nullptr, {}, {}};
        try {
            entry.Program = std::make_unique<TTestProgram>(ReadTextFileLines(file), detectLoops);
            entry.Check = {entry.Program->Warned(), entry.Program->FindingCount(), entry.Program->FirstWarning()};
        } catch (const TFileError& failure) {
            entry.Error = failure.what();
            status = std::max(status, ExitUsage);
        } catch (const std::bad_alloc&) {
            entry.Error = msg::Format(msg::OutOfMemoryFor, file) + '.';
            status = std::max(status, ExitNoMemory);
        }
        if (!entry.Program)
            WriteError(err, entry.Error);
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
    const std::vector<TProgramEntry> programs = ReadPrograms(options.ProgramFiles, options.DetectLoops, err, status);
    const auto interrupted = [&] { return environment.Interrupted && *environment.Interrupted; };

    TTestReport report(options, out);
    report.Begin(*cases);
    bool anyFailed = false;
    for (const TProgramEntry& entry : programs) {
        if (!entry.Program) {
            report.Unreadable(entry, cases->size());
            anyFailed = anyFailed || !cases->empty();
            continue;
        }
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
    if (!report.SaveWorkbook(err))
        status = std::max(status, ExitUsage);
    if (!report.SavePage(err))
        status = std::max(status, ExitUsage);
    return status != 0 ? status : anyFailed ? ExitFailed : 0;
}
