/*
 * Runs a file of test cases against a list of programs and reports the grades as text, CSV or one
 * JSON object per line, with an optional workbook and HTML page at the end. RunTests reads the
 * cases first, then every program, and hands two callbacks to GradeInOrder: one grades a program,
 * the other passes its outcome to TTestReport. The report writes to the output as it goes and
 * gathers rows and page data for the files saved last. The flag abandoned links the two callbacks:
 * reporting sets it, and grading polls it through stop.
 */
#include "TestRun.h"

#include "CounterexampleText.h"
#include "CsvText.h"
#include "GradeRows.h"
#include "HtmlReport.h"
#include "Interrupt.h"
#include "JsonText.h"
#include "ModelGrading.h"
#include "ProgramGrader.h"
#include "RunReport.h"
#include "RunnerMessages.h"
#include "TapeOut.h"
#include "TestCase.h"
#include "TextFile.h"
#include "XlsxReport.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <optional>

namespace {

// ReadPrograms keeps the largest code it meets, so running out of memory (5) outranks an
// unreadable file (2), whichever came first. ExitFailed is used only when no such code was set.
constexpr int ExitFailed = 4;
constexpr int ExitUsage = 2;
constexpr int ExitNoMemory = 5;
constexpr int ExitInterrupted = 130;

// One program from the command line. A file that failed to load still gets an entry, with a null
// Program, its Error text and a default Check.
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
    // Keeps references to options and out, so both must outlive the report. TestsFile must be set,
    // as it is read without a check.
    TTestReport(const TRunnerOptions& options, std::ostream& out, bool withModel)
        : FOptions(options), FOut(out), FWithModel(withModel)
    {
        // Written on construction, so the header comes before any row. FWithModel picks the
        // columns here and must pick them for the rows too.
        if (FOptions.Csv)
            WriteCsvRow(FOut, GradeHeader(FWithModel));
        FPage.TestFile = BytesToUtf8(*FOptions.TestsFile);
        FPage.Date = TodayText();
    }

    // A program's cases, its counterexample and its summary.
    void Program(const TProgramEntry& entry, const std::vector<TTestCase>& cases, const TProgramOutcome& outcome)
    {
        // Runs over the results, not the cases: a stopped program has fewer results, and result i
        // belongs to case i. Without a counterexample the optional equals no index, so no case is
        // marked.
        for (size_t i = 0; i < outcome.Results.size(); ++i)
            Case(entry, i + 1, cases[i], outcome.Results[i], outcome.Counterexample == i);
        // Text output only. The CSV and JSON forms have to stay readable by programs, so no free
        // text goes between their rows.
        if (!FOptions.Csv && !FOptions.Json && outcome.Counterexample) {
            const size_t index = *outcome.Counterexample;
            WriteCounterexample(FOut, entry.File, index + 1, cases[index], outcome.Results[index]);
            if (outcome.OtherFailures() > 0)
                FOut << msg::FormatAll(runmsg::TestsOtherFailures, {entry.File, std::to_string(outcome.OtherFailures())})
                     << '\n';
        }
        Summary(entry, outcome, cases.size());
        if (!FOptions.HtmlFile.empty())
            FPage.Programs.push_back(ReportProgram(BytesToUtf8(entry.File), entry.Check, cases, outcome));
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
        // Moved last, because the CSV branch above still reads the row.
        Keep(std::move(row));
        // None passed out of all cases, with the flag for an unreadable program set, so it still
        // has its place among the program grades.
        FPrograms.push_back({BytesToUtf8(entry.File), 0, cases, true, 0});
        if (!FOptions.HtmlFile.empty())
            FPage.Programs.push_back(UnreadableProgram(BytesToUtf8(entry.File), entry.Error, cases));
    }

    // --xlsx; false after writing why not to err.
    bool SaveWorkbook(std::ostream& err) const
    {
        if (FOptions.XlsxFile.empty())
            return true;
        // TapeOutFailure words the error here as it does for tapes, so the writer's result is read
        // as an errno value with 0 for success.
        const int error = WriteXlsxFile(FOptions.XlsxFile, FRows, FPrograms, FWithModel);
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
    const bool FWithModel;
    TClassReport FPage; // only for --html
    std::vector<TGradeRow> FRows; // only for a workbook
    // Gets an entry for every program reported, readable or not, whatever the output form;
    // SaveWorkbook is what reads it.
    std::vector<TProgramGrade> FPrograms;

    void Case(const TProgramEntry& entry, size_t number, const TTestCase& test, const TCaseResult& result,
              bool counterexample)
    {
        // A row is built only where it goes: a class of every word has hundreds of thousands.
        if (FOptions.Csv || !FOptions.XlsxFile.empty()) {
            // Both row kinds must match the header chosen by the same flag, or the CSV columns
            // would shift.
            TGradeRow row = FWithModel ? ModelCaseRow(entry.File, number, test, result, entry.Check, counterexample)
                                       : CaseRow(entry.File, number, test, result, entry.Check);
            if (FOptions.Csv)
                WriteCsv(row);
            // After WriteCsv, which still needs the row. With --csv alone Keep lets it go.
            Keep(std::move(row));
        }
        // Independent of the row above: with --json and --xlsx a case is both printed as JSON and
        // kept for the workbook.
        if (FOptions.Json)
            WriteJson(entry, number, test, result, counterexample);
        // Failing generated words are many: the counterexample stands for them.
        else if (!FOptions.Csv && !result.Passed && !result.Undecided && !test.Generated)
            FOut << entry.File << ": " << FailureText(number, test, result) << '\n';
    }

    // "N von M Fällen bestanden", M without the undecided cases, which are named apart.
    void Summary(const TProgramEntry& entry, const TProgramOutcome& outcome, size_t total)
    {
        const size_t done = outcome.Results.size();
        // Recorded before the early return, since a workbook can accompany CSV or JSON. The two
        // totals differ after an interruption: with 10 cases, 7 done, 5 passed and 1 undecided,
        // this stores 5 of 9, while the text line below says 5 of 6.
        FPrograms.push_back({BytesToUtf8(entry.File), outcome.Passed, total - outcome.Undecided, false, outcome.Undecided});
        if (FOptions.Csv || FOptions.Json)
            return;
        FOut << msg::FormatAll(done < total ? runmsg::TestsInterrupted : runmsg::TestsSummary,
                               {entry.File, std::to_string(outcome.Passed), std::to_string(done - outcome.Undecided)});
        if (outcome.Undecided > 0)
            FOut << msg::Format(runmsg::TestsUndecided, std::to_string(outcome.Undecided));
        if (entry.Check.Warned)
            FOut << runmsg::TestsCheckWarned;
        FOut << '\n';
    }

    void Keep(TGradeRow row)
    {
        // Without --xlsx the row is dropped, so memory does not grow with the number of cases.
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

    // Writes the comma before the key, so it can't open an object; the first key is written by
    // hand. The name goes out unescaped and must need no escaping.
    void Key(const char* name) { FOut << ",\"" << name << "\":"; }

    // Adds its keys to an object already begun. An empty FirstWarning becomes null, so a reader
    // can tell "no warning" from a text.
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

    void WriteJson(const TProgramEntry& entry, size_t number, const TTestCase& test, const TCaseResult& result,
                   bool counterexample)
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
        // Held runs parallel to Expectations, so the same index picks the expectations that were
        // not met.
        WriteTexts(test.Expectations, [&](size_t i) { return !result.Held[i]; });
        Key("passed");
        FOut << (result.Passed ? "true" : "false");
        Key("result");
        // Undecided is tested first, so such a case is named as undecided whatever Passed says.
        WriteJsonString(FOut, result.Undecided ? msg::TestUndecided : result.Passed ? msg::TestPassed : msg::TestFailed);
        WriteRunJson(result);
        // The flag covers the whole report, so all case objects have the same keys; a case without
        // a model run gets null for it.
        if (FWithModel) {
            Key("undecided");
            FOut << (result.Undecided ? "true" : "false");
            Key("generated");
            FOut << (test.Generated ? "true" : "false");
            Key("counterexample");
            FOut << (counterexample ? "true" : "false");
            Key("model");
            if (test.Model) {
                FOut << '{';
                // opening leaves out the leading comma, because these keys come straight after the
                // brace.
                WriteRunJson(*test.Model, true);
                FOut << '}';
            } else {
                FOut << "null";
            }
        }
        WriteCheckJson(entry);
        FOut << "}\n";
    }

    // The keys of one run, each after a comma but when they open an object.
    void WriteRunJson(const TCaseResult& result, bool opening = false)
    {
        FOut << (opening ? "\"reason\":" : ",\"reason\":");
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
    }

    // One object stands for the whole program: it gives the number of cases it would have run in
    // "cases" and has no "case" key.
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

    // Writes the chosen texts as a JSON array. which receives the index in the full list.
    template <typename Which> void WriteTexts(const std::vector<TExpectation>& expectations, Which which)
    {
        FOut << '[';
        // Tracks the comma apart from i, because the first entries may be skipped: if only the
        // second and third of three are chosen, the second must still come without a comma.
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
    // Lives until the function returns, so it covers the reading of all the files.
    const TInterruptEndsProcess atOnce;
    std::vector<TProgramEntry> programs;
    for (const std::string& file : files) {
        TProgramEntry entry{file, nullptr, {}, {}};
        try {
            entry.Program = std::make_unique<TTestProgram>(ReadTextFileLines(file), detectLoops);
            entry.Check = {entry.Program->Warned(), entry.Program->FindingCount(), entry.Program->FirstWarning()};
        } catch (const TFileError& failure) {
            entry.Error = failure.what();
            // The loop goes on after a failure: the other programs are still graded, and the code
            // is kept for the end of the run.
            status = std::max(status, ExitUsage);
        } catch (const std::bad_alloc&) {
            entry.Error = msg::Format(msg::OutOfMemoryFor, file) + '.';
            status = std::max(status, ExitNoMemory);
        }
        if (!entry.Program)
            WriteError(err, entry.Error);
        // Appended even when loading failed, so the entries keep the order of the command line and
        // the report can name the program.
        programs.push_back(std::move(entry));
    }
    return programs;
}

// The test file's cases; nothing after an error, which is then written to err.
// The test file's cases, with its model solution's runs; nothing after an error, which is then
// written to err.
std::optional<std::vector<TTestCase>> ReadCases(const std::string& file, bool detectLoops, std::ostream& err)
{
    const TInterruptEndsProcess atOnce;
    try {
        return ReadTestFileWithModel(file, detectLoops);
    } catch (const TFileError& failure) {
        WriteError(err, failure.what());
    } catch (const TTestFileError& failure) {
        // This error is given the file name here, while a TFileError is written as it stands.
        WriteError(err, msg::FormatAll(msg::TestFileError, {file, failure.what()}));
    }
    return std::nullopt;
}

} // namespace

int RunTests(const TRunnerOptions& options, const TRunEnvironment& environment, std::ostream& out,
             std::ostream& err)
{
    const auto cases = ReadCases(*options.TestsFile, options.DetectLoops, err);
    if (!cases)
        return ExitUsage;
    int status = 0;
    const std::vector<TProgramEntry> programs = ReadPrograms(options.ProgramFiles, options.DetectLoops, err, status);
    // The pointer may be null, which means there is nothing to be interrupted by.
    const auto interrupted = [&] { return environment.Interrupted && *environment.Interrupted; };
    std::atomic<bool> abandoned{false}; // no more output wanted: the run was stopped or the output failed
    // Polled during grading, so work in progress ends both on Ctrl+C and once reportProgram has
    // given up on the output.
    const auto stop = [&] { return abandoned.load() || interrupted(); };
    // One case with a model run is enough to switch the whole report to the wider form.
    const bool withModel = std::any_of(cases->begin(), cases->end(), [](const TTestCase& test) { return bool(test.Model); });

    TTestReport report(options, out, withModel);
    bool anyFailed = false, stopped = false;
    const auto grade = [&](size_t i) {
        // An unreadable program yields an empty outcome, which reportProgram does not look at.
        return programs[i].Program ? GradeProgram(*programs[i].Program, *cases, stop) : TProgramOutcome();
    };
    const auto reportProgram = [&](size_t i, const TProgramOutcome& outcome) {
        const TProgramEntry& entry = programs[i];
        if (!entry.Program) {
            report.Unreadable(entry, cases->size());
            // With no cases there is nothing to fail, but the exit code still shows the unreadable
            // file through status.
            anyFailed = anyFailed || !cases->empty();
        } else {
            report.Program(entry, *cases, outcome);
            // Shows each program's results as soon as they are ready and brings a failed write to
            // light before out is tested below.
            out.flush();
            // Both parts are needed: an interrupt after the last case leaves this program's grade
            // complete, and missing results alone do not prove an interrupt.
            stopped = outcome.Results.size() < cases->size() && interrupted();
            anyFailed = anyFailed || outcome.Failed > 0 || outcome.Results.size() < cases->size();
        }
        abandoned = stopped || !out;
        // False tells GradeInOrder that no further outcome is wanted.
        return !abandoned;
    };
    GradeInOrder(programs.size(), GradingWorkers(programs.size()), grade, reportProgram);
    // An interrupted run leaves before the workbook and the page, so neither is written from
    // partial results.
    if (stopped)
        return ExitInterrupted;
    // Workbook and page are saved independently: if one fails, the other is still tried.
    if (!report.SaveWorkbook(err))
        status = std::max(status, ExitUsage);
    if (!report.SavePage(err))
        status = std::max(status, ExitUsage);
    // Trouble with files or memory outranks failed cases: one unreadable program and one failing
    // program give 2, not 4.
    return status != 0 ? status : anyFailed ? ExitFailed : 0;
}
