#include "GradeRows.h"

#include "Messages.h"
#include "TextFile.h"

namespace {

TGradeCell Number(int64_t value) { return {std::to_string(value), value}; }

} // namespace

std::vector<std::string> GradeHeader()
{
    return {msg::ColumnProgram, msg::ColumnCase,  msg::ColumnInput, msg::ColumnExpectations,
            msg::ColumnResult,  msg::ColumnReason, msg::ColumnSteps, msg::ColumnTape,
            msg::ColumnCheck,   msg::ColumnFindings, msg::ColumnFirstWarning};
}

const char* VerdictText(TVerdict verdict)
{
    switch (verdict) {
    case TVerdict::Passed:
        return msg::TestPassed;
    case TVerdict::Unreadable:
        return msg::TestUnreadable;
    default:
        return msg::TestFailed;
    }
}

TGradeRow CaseRow(const std::string& file, size_t number, const TTestCase& test, const TCaseResult& result,
                  const TCheckSummary& check)
{
    TGradeRow row;
    row.Verdict = result.Passed ? TVerdict::Passed : TVerdict::Failed;
    // A file's name is bytes; the table is UTF-8, so it is read as its contents would be.
    row.Cells = {{BytesToUtf8(file), {}},
                 Number(static_cast<int64_t>(number)),
                 {test.Input, {}},
                 {test.ExpectationsText(), {}},
                 {VerdictText(row.Verdict), {}},
                 {result.ReasonText, {}},
                 Number(result.Steps),
                 {result.TapeWord(), {}},
                 {check.Warned ? msg::LevelWarning : "", {}},
                 Number(static_cast<int64_t>(check.Findings)),
                 {check.FirstWarning, {}}};
    return row;
}

TGradeRow UnreadableRow(const std::string& file, const std::string& error)
{
    TGradeRow row;
    row.Verdict = TVerdict::Unreadable;
    row.Cells.resize(GradeHeader().size());
    row.Cells[0].Text = BytesToUtf8(file);
    row.Cells[VerdictColumn].Text = VerdictText(row.Verdict);
    row.Cells[VerdictColumn + 1].Text = error;
    return row;
}
