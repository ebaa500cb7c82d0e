#pragma once

#include "TestCase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One cell of the results table: its text, and its number where a spreadsheet should count with it.
struct TGradeCell {
    std::string Text;
    std::optional<int64_t> Number;
};

enum class TVerdict { Passed, Failed, Unreadable, Undecided };

// One row of --csv and of the workbook's first sheet: a case of a program, or a program that could not be read.
struct TGradeRow {
    std::vector<TGradeCell> Cells; // one per column of GradeHeader()
    TVerdict Verdict = TVerdict::Failed;
};

// A program's line of the summary (the workbook's second sheet).
struct TProgramGrade {
    std::string File; // as UTF-8
    size_t Passed = 0, Total = 0; // Total: the cases that count, without the undecided ones
    bool Unreadable = false;
    size_t Undecided = 0;
};

// What the program check says about a program, as every row names it.
struct TCheckSummary {
    bool Warned = false;
    size_t Findings = 0;
    std::string FirstWarning;
};

// withModel: the test file names a model solution; the table then shows the program's state
// and position, whether the case is its counterexample, and the model's result.
std::vector<std::string> GradeHeader(bool withModel = false);
// The column of the verdict ("bestanden", "nicht bestanden", "nicht lesbar").
inline constexpr size_t VerdictColumn = 4;

TGradeRow CaseRow(const std::string& file, size_t number, const TTestCase& test, const TCaseResult& result,
                  const TCheckSummary& check);
// The row with the columns a model solution adds.
TGradeRow ModelCaseRow(const std::string& file, size_t number, const TTestCase& test, const TCaseResult& result,
                       const TCheckSummary& check, bool counterexample);
TGradeRow UnreadableRow(const std::string& file, const std::string& error, bool withModel = false);

const char* VerdictText(TVerdict verdict);
