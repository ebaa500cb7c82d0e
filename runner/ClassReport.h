#pragma once

#include "GradeRows.h"
#include "ModelGrading.h"
#include "TestCase.h"

#include <optional>
#include <string>
#include <vector>

// A failed case as the class report shows it: the case, the program's run and, where the
// expectation came from a model solution, the model's run.
struct TReportCase {
    size_t Number = 0; // 1-based, in the order of the test file
    TTestCase Test;
    TCaseResult Student;
    std::optional<TCaseResult> Model;
};

// One program's line and section of the class report.
struct TReportProgram {
    std::string Name; // UTF-8
    size_t Passed = 0, Total = 0, Undecided = 0;
    bool Unreadable = false;
    std::string Error; // why it could not be read
    TCheckSummary Check;
    // The counterexample first, then the other failed cases in the order of the test file;
    // only the first MaxKeptFailures are kept, FailureCount counts them all.
    std::vector<TReportCase> Failures;
    size_t FailureCount = 0;
};

// Enough to see what goes wrong; a class of thousands of failing words would make a page no one reads.
inline constexpr size_t MaxKeptFailures = 100;

struct TClassReport {
    std::string TestFile; // UTF-8, as named on the command line
    std::string Date;     // as shown, "17.12.2026"
    std::vector<TReportProgram> Programs;
};

// A graded program's part of the report. The counterexample is the outcome's (the shortest
// generated word that failed), else the first written case that failed.
TReportProgram ReportProgram(const std::string& name, const TCheckSummary& check, const std::vector<TTestCase>& cases,
                             const TProgramOutcome& outcome);

// A program that could not be read: it fails every case.
TReportProgram UnreadableProgram(const std::string& name, const std::string& error, size_t cases);

// Today's date as the page shows it.
std::string TodayText();
