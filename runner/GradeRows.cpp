/*
 * Builds the rows of the results table, with and without the columns of a model solution. Cells
 * are matched to GradeHeader by position alone, so header and row functions must change together.
 * ModelCaseRow extends the row of CaseRow, and UnreadableRow fills only the few cells that apply.
 */
#include "GradeRows.h"

#include "Messages.h"
#include "TextFile.h"

namespace {

// Text and number both: the one to show, the other for a spreadsheet to count with.
TGradeCell Number(int64_t value) { return {std::to_string(value), value}; }

} // namespace

std::vector<std::string> GradeHeader(bool withModel)
{
    // VerdictColumn is the index of ColumnResult in this list, and UnreadableRow expects the
    // reason right after it.
    std::vector<std::string> header{msg::ColumnProgram, msg::ColumnCase,   msg::ColumnInput, msg::ColumnExpectations,
                                    msg::ColumnResult,  msg::ColumnReason, msg::ColumnSteps, msg::ColumnTape,
                                    msg::ColumnCheck,   msg::ColumnFindings, msg::ColumnFirstWarning};
    if (withModel)
        header.insert(header.end(), {msg::CompareState, msg::ComparePosition, msg::ColumnCounterexample,
                                     msg::ColumnModelReason, msg::ColumnModelSteps, msg::ColumnModelTape,
                                     msg::ColumnModelState, msg::ColumnModelPosition});
    return header;
}

const char* VerdictText(TVerdict verdict)
{
    switch (verdict) {
    case TVerdict::Passed:
        return msg::TestPassed;
    case TVerdict::Unreadable:
        return msg::TestUnreadable;
    case TVerdict::Undecided:
        return msg::TestUndecided;
    default:
        return msg::TestFailed;
    }
}

TGradeRow CaseRow(const std::string& file, size_t number, const TTestCase& test, const TCaseResult& result,
                  const TCheckSummary& check)
{
    TGradeRow row;
    // Undecided comes before passed, so an undecided case is never shown as passed.
    row.Verdict = result.Undecided ? TVerdict::Undecided : result.Passed ? TVerdict::Passed : TVerdict::Failed;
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

TGradeRow ModelCaseRow(const std::string& file, size_t number, const TTestCase& test, const TCaseResult& result,
                       const TCheckSummary& check, bool counterexample)
{
    TGradeRow row = CaseRow(file, number, test, result, check);
    // State, position and counterexample mark stand between the 11 common columns and the model's
    // five. After running out of memory, a run has no state to show.
    row.Cells.insert(row.Cells.end(), {{result.NoMemory ? "" : result.State, {}},
                                       Number(result.Position),
                                       {counterexample ? msg::CounterexampleMark : "", {}}});
    if (!test.Model) {
        // A case without a model result gets empty cells, from 14 up to the 19 of the header, so
        // every row is equally wide.
        row.Cells.resize(GradeHeader(true).size());
        return row;
    }
    const TCaseResult& model = *test.Model;
    row.Cells.insert(row.Cells.end(), {{model.ReasonText, {}},
                                       Number(model.Steps),
                                       {model.TapeWord(), {}},
                                       {model.State, {}},
                                       Number(model.Position)});
    return row;
}

TGradeRow UnreadableRow(const std::string& file, const std::string& error, bool withModel)
{
    TGradeRow row;
    row.Verdict = TVerdict::Unreadable;
    // All columns exist from the start, so the cells below can be set by index and the row is as
    // wide as its neighbours.
    row.Cells.resize(GradeHeader(withModel).size());
    row.Cells[0].Text = BytesToUtf8(file);
    row.Cells[VerdictColumn].Text = VerdictText(row.Verdict);
    // The reason column says why the program could not be read.
    row.Cells[VerdictColumn + 1].Text = error;
    return row;
}
