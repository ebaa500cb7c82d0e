/*
 * Reduces a program's outcome to what the class report shows: its counts, its check summary and a
 * limited number of failed cases, the counterexample in front. The cases are copied, so the report
 * does not depend on the lists it was made from.
 */
#include "ClassReport.h"

#include <ctime>

namespace {

TReportCase Failure(const std::vector<TTestCase>& cases, const TProgramOutcome& outcome, size_t index)
{
    // Cases and results belong together by index.
    const TTestCase& test = cases[index];
    TReportCase failure{index + 1, test, outcome.Results[index], std::nullopt};
    // A written case is judged by what it says, even where a model ran on it as well.
    if (test.Generated && test.Model)
        failure.Model = *test.Model;
    return failure;
}

} // namespace

TReportProgram ReportProgram(const std::string& name, const TCheckSummary& check, const std::vector<TTestCase>& cases,
                             const TProgramOutcome& outcome)
{
    // Filled by position, so the order must follow the members of TReportProgram.
    TReportProgram program{name, outcome.Passed, cases.size(), outcome.Undecided, false, {}, check, {}, outcome.Failed};
    std::optional<size_t> first = outcome.Counterexample;
    // Without a counterexample from the outcome, the first failed case in file order takes its
    // place.
    for (size_t i = 0; i < outcome.Results.size() && !first; ++i)
        if (VerdictOf(outcome.Results[i]) == TCaseVerdict::Failed)
            first = i;
    if (!first)
        return program;
    program.Failures.push_back(Failure(cases, outcome, *first));
    // The limit includes the one already added, which is skipped here.
    for (size_t i = 0; i < outcome.Results.size() && program.Failures.size() < MaxKeptFailures; ++i)
        if (i != *first && VerdictOf(outcome.Results[i]) == TCaseVerdict::Failed)
            program.Failures.push_back(Failure(cases, outcome, i));
    return program;
}

TReportProgram UnreadableProgram(const std::string& name, const std::string& error, size_t cases)
{
    return {name, 0, cases, 0, true, error, {}, {}, 0};
}

// Called once per report, before the programs are graded on other threads.
std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    // Stays empty if the local time cannot be had.
    char text[16] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%d.%m.%Y", local);
    return text;
}
