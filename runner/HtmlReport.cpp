/*
 * Builds the class report as one HTML page in memory and then writes it to disk. HtmlReportText
 * goes from the whole to the part: a table with a line per program, then a section per program
 * with its first failure as a comparison and the others as a list. The writers append to one
 * stream, while TSide holds finished HTML for one column of a comparison. Plain text is escaped
 * where it enters the page, so finished HTML must not pass through E again. WriteHtmlReport hands
 * the page to TAtomicFile, so a failed write leaves an existing report as it was.
 */
#include "HtmlReport.h"

#include "AtomicFile.h"
#include "ModelDifference.h"
#include "RunnerMessages.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Beyond this many cells a tape is cut: the page shows where a run went wrong, not a whole long tape.
constexpr int64_t MaxShownCells = 120;

// The class names are those the writers below put out, and the sort arrows follow the aria-sort
// attribute that the script sets. In the raw string the backslash reaches the browser, which reads
// \25B2 as a character. The bar's own background is the colour for failed cases: whatever the
// passed and undecided parts leave uncovered shows as failed.
const char* Style = R"(
:root { color-scheme: light; }
body { font: 15px/1.45 "DejaVu Sans", system-ui, sans-serif; margin: 2em auto; max-width: 64em; padding: 0 1em; color: #1b1b1b; }
h1 { margin-bottom: 0.2em; }
.meta { color: #555; margin-top: 0; }
table { border-collapse: collapse; }
th, td { text-align: left; padding: 0.3em 0.7em; border-bottom: 1px solid #ddd; vertical-align: top; }
thead th { border-bottom: 2px solid #888; }
thead th button { font: inherit; font-weight: bold; border: 0; background: none; padding: 0; cursor: pointer; }
thead th[aria-sort=ascending] button::after { content: " \25B2"; }
thead th[aria-sort=descending] button::after { content: " \25BC"; }
td.share { white-space: nowrap; }
.bar { display: inline-block; width: 10em; height: 0.9em; background: #d9534f; border-radius: 2px; overflow: hidden; vertical-align: middle; margin-right: 0.5em; }
.bar span { display: block; float: left; height: 100%; }
.bar .passed { background: #3c9a4a; }
.bar .undecided { background: #aaa; }
.bar.empty { background: #eee; }
.note { display: inline-block; border-radius: 3px; padding: 0 0.4em; margin-right: 0.3em; font-size: 90%; }
.note.unreadable { background: #f8d7da; color: #721c24; }
.note.warned { background: #fff3cd; color: #664d03; }
section { margin-top: 2em; border-top: 1px solid #ccc; page-break-inside: avoid; }
.tape { display: inline-flex; flex-wrap: wrap; font-family: "DejaVu Sans Mono", monospace; }
.cell { display: inline-block; min-width: 1.4em; text-align: center; border: 1px solid #999; margin: 0 -1px -1px 0; padding: 0 0.15em; background: #fff; }
.cell.blank { color: #aaa; }
.cell.head { background: #ffe08a; border-color: #b07d00; font-weight: bold; }
.cut { padding: 0 0.3em; color: #777; }
table.sides td.differs { background: #fdecea; }
details { margin-top: 0.8em; }
details li { font-family: "DejaVu Sans Mono", monospace; font-size: 90%; }
.hint { color: #555; font-size: 90%; }
@media print {
  body { margin: 0; max-width: none; font-size: 11pt; }
  .bar, .bar span, .cell.head, .note, table.sides td.differs { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  .hint { display: none; }
  thead th button::after { content: none !important; }
  tr { page-break-inside: avoid; }
  /* Folded failures print unfolded, with or without the script that opens them. */
  details::details-content { content-visibility: visible; display: block; }
  a { color: inherit; text-decoration: none; }
}
)";

// Sorting is the only thing the script adds: the page reads the same without it.
const char* Script = R"(
(function () {
  var table = document.getElementById('programs');
  if (!table || !table.tHead) return;
  var heads = table.tHead.rows[0].cells;
  Array.prototype.forEach.call(heads, function (th, column) {
    var button = document.createElement('button');
    button.type = 'button';
    while (th.firstChild) button.appendChild(th.firstChild);
    th.appendChild(button);
    button.addEventListener('click', function () {
      var ascending = th.getAttribute('aria-sort') !== 'ascending';
      Array.prototype.forEach.call(heads, function (h) { h.removeAttribute('aria-sort'); });
      th.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
      var body = table.tBodies[0];
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) {
        var x = a.cells[column].getAttribute('data-sort'), y = b.cells[column].getAttribute('data-sort');
        var order = th.getAttribute('data-kind') === 'number' ? parseFloat(x) - parseFloat(y) : x.localeCompare(y, 'de');
        return ascending ? order : -order;
      });
      rows.forEach(function (row) { body.appendChild(row); });
    });
  });
  var hint = document.getElementById('sort-hint');
  if (hint) hint.hidden = false;
  window.addEventListener('beforeprint', function () {
    Array.prototype.forEach.call(document.querySelectorAll('details'), function (d) { d.open = true; });
  });
})();
)";

// Short because it wraps nearly every text on the page. The result fits element content and quoted
// attributes alike.
std::string E(std::string_view text) { return HtmlEscaped(text); }

std::string Num(size_t value) { return std::to_string(value); }

// The share of passed cases, for sorting; an unreadable program sorts below every readable one.
std::string Share(const TReportProgram& program)
{
    // With no cases there is nothing to divide by, and the program sorts like one that passed
    // everything.
    if (program.Unreadable || program.Total == 0)
        return program.Unreadable ? "-1" : "1";
    char text[32];
    // Seven of nine gives 0.777778, which the script reads back with parseFloat.
    std::snprintf(text, sizeof text, "%.6f", double(program.Passed) / double(program.Total));
    return text;
}

std::string Percent(size_t part, size_t whole)
{
    char text[32];
    // An empty whole gives 0.00% instead of a division by zero.
    std::snprintf(text, sizeof text, "%.2f%%", whole == 0 ? 0.0 : 100.0 * double(part) / double(whole));
    return text;
}

void WriteBar(std::ostream& out, const TReportProgram& program)
{
    // As the text report counts: the undecided cases are named apart, not among the M of "N von M".
    std::string label =
        runmsg::FormatAll(runmsg::HtmlPassedOf, {Num(program.Passed), Num(program.Total - program.Undecided)});
    if (program.Undecided > 0)
        label += ", " + runmsg::Format(runmsg::HtmlUndecided, Num(program.Undecided));
    // The bar is hidden from screen readers, since the label after it says the same in words.
    out << "<span class=\"bar" << (program.Total == 0 ? " empty" : "") << "\" aria-hidden=\"true\">";
    // The widths are shares of all cases, undecided ones included, unlike the label. With 6 passed
    // and 2 undecided of 10, the label counts 6 of 8, while the bar shows 60% passed, 20%
    // undecided and 20% failed.
    out << "<span class=\"passed\" style=\"width:" << Percent(program.Passed, program.Total) << "\"></span>";
    if (program.Undecided > 0)
        out << "<span class=\"undecided\" style=\"width:" << Percent(program.Undecided, program.Total) << "\"></span>";
    out << "</span>" << E(label);
}

void WriteNotes(std::ostream& out, const TReportProgram& program)
{
    // Only the short mark gets the coloured box; the error text follows it as plain text.
    if (program.Unreadable)
        out << "<span class=\"note unreadable\">" << E(msg::TestUnreadable) << "</span>" << E(program.Error);
    if (program.Check.Warned)
        out << "<span class=\"note warned\">" << E(runmsg::Format(runmsg::HtmlCheckWarned, program.Check.FirstWarning))
            << "</span>";
}

void WriteTable(std::ostream& out, const TClassReport& report)
{
    // The script reads data-kind to choose between comparing numbers and comparing text. A new
    // column needs it here and a data-sort value in every row, as the script compares those values
    // and not the visible text.
    out << "<table id=\"programs\">\n<thead><tr><th data-kind=\"text\" scope=\"col\">" << E(msg::ColumnProgram)
        << "</th><th data-kind=\"number\" scope=\"col\">" << E(runmsg::ColumnPassed)
        << "</th><th data-kind=\"number\" scope=\"col\">" << E(runmsg::HtmlColumnNotes) << "</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < report.Programs.size(); ++i) {
        const TReportProgram& program = report.Programs[i];
        // The notes column sorts by how many notes a program has, not by their wording.
        const int notes = int(program.Unreadable) + int(program.Check.Warned);
        // The link leads to the id that WriteSection gives the same program, so both must number
        // from 1 in the same order.
        out << "<tr><td data-sort=\"" << E(program.Name) << "\"><a href=\"#p" << i + 1 << "\">" << E(program.Name)
            << "</a></td><td class=\"share\" data-sort=\"" << Share(program) << "\">";
        WriteBar(out, program);
        out << "</td><td data-sort=\"" << notes << "\">";
        WriteNotes(out, program);
        out << "</td></tr>\n";
    }
    out << "</tbody>\n</table>\n";
}

// The tape as cells from its left end (or the head, if that stood further left) to its last
// written cell (or the head), the head's cell marked.
void WriteTape(std::ostream& out, const std::vector<std::string>& tape, const std::string& blank,
               std::optional<int64_t> head)
{
    // Signed, so that an empty tape has its last cell at -1. Without a head the loop below then
    // writes no cell at all.
    const int64_t size = static_cast<int64_t>(tape.size());
    // A head at -2 on a tape of three cells gives the range -2 to 2, with blanks shown at -2 and
    // -1.
    int64_t first = std::min<int64_t>(0, head.value_or(0));
    int64_t last = std::max<int64_t>(size - 1, head.value_or(-1));
    if (head && last - first >= MaxShownCells) { // keep the head in sight
        // Puts about half of the shown cells before the head. On a tape of 300 cells with the head
        // at 200, cells 140 to 259 are shown and both ends get a cut mark. With the head at 290
        // the range is 230 to 299.
        first = std::max(first, *head - MaxShownCells / 2);
        last = std::min(last, first + MaxShownCells - 1);
    }
    // Limits a tape without a head, which shows its first 120 cells. With a head, the range is
    // already short enough.
    last = std::min(last, first + MaxShownCells - 1);
    out << "<span class=\"tape\">";
    // The full range is worked out again because first may have moved; a mark appears only if
    // cells were left out on this side.
    if (first > std::min<int64_t>(0, head.value_or(0)))
        out << "<span class=\"cut\">\xE2\x80\xA6</span>";
    for (int64_t at = first; at <= last; ++at) {
        const bool inside = at >= 0 && at < size;
        // Cells beyond the stored tape show as blanks. A stored blank symbol looks the same, as
        // the class below goes by the symbol.
        const std::string& symbol = inside ? tape[static_cast<size_t>(at)] : blank;
        out << "<span class=\"cell" << (symbol == blank ? " blank" : "") << (head && at == *head ? " head" : "") << '"';
        if (head && at == *head)
            out << " title=\"" << E(runmsg::HtmlHead) << '"';
        out << '>' << E(symbol) << "</span>";
    }
    // Same test for the right end, against the last cell before cutting.
    if (last < std::max<int64_t>(size - 1, head.value_or(-1)))
        out << "<span class=\"cut\">\xE2\x80\xA6</span>";
    out << "</span>";
}

// One side of the comparison, as HTML, and on the student's side which rows differ.
struct TSide {
    std::string Tape, State, Position, Steps, Reason;
    // There is no flag for the steps, because that row is never marked.
    bool TapeDiffers = false, StateDiffers = false, PositionDiffers = false, ReasonDiffers = false;
};

std::string TapeHtml(const std::vector<std::string>& tape, const std::string& blank, std::optional<int64_t> head)
{
    // WriteTape needs a stream, but a side must be complete before the rows are written, so the
    // cells are collected in a string.
    std::ostringstream out;
    WriteTape(out, tape, blank, head);
    return out.str();
}

TSide RunSide(const TCaseResult& run, const std::string& blank)
{
    // Follows the order of the members of TSide; the four flags stay false until ModelSide sets
    // them. The run's position marks the head on its tape.
    return {TapeHtml(run.Tape, blank, run.Position), E(run.State), std::to_string(run.Position),
            std::to_string(run.Steps), E(run.ReasonText)};
}

// Without a model solution the left side is what the case's written expectations ask for,
// and a row differs where its expectation did not hold.
TSide ExpectedSide(const TTestCase& test, const TCaseResult& student)
{
    TSide side;
    // Several expectations of one kind share a cell, separated by semicolons. The text is escaped
    // here, so callers pass it plain.
    const auto add = [](std::string& to, const std::string& text) { to += (to.empty() ? "" : "; ") + E(text); };
    for (size_t i = 0; i < test.Expectations.size(); ++i) {
        const TExpectation& expectation = test.Expectations[i];
        // Held matches the expectations by index. An expectation without an entry there is not
        // counted as failed.
        const bool failed = i < student.Held.size() && !student.Held[i];
        switch (expectation.Kind) {
        case TExpectation::TKind::Tape:
            // An expected tape names cells but no head, so none is marked.
            side.Tape = TapeHtml(expectation.Cells, test.Blank, std::nullopt);
            // Once set, the flag stays: a later expectation of the same kind that held does not
            // clear it.
            side.TapeDiffers = side.TapeDiffers || failed;
            break;
        case TExpectation::TKind::State:
            add(side.State, expectation.State);
            side.StateDiffers = side.StateDiffers || failed;
            break;
        case TExpectation::TKind::Position:
            add(side.Position, std::to_string(expectation.Position));
            side.PositionDiffers = side.PositionDiffers || failed;
            break;
        // Every other kind is shown in the reason row with its own text.
        default:
            add(side.Reason, expectation.Text);
            side.ReasonDiffers = side.ReasonDiffers || failed;
        }
    }
    // A run cut off by its step limit or the memory fails whatever it left behind.
    side.ReasonDiffers = side.ReasonDiffers || student.StepLimit || student.NoMemory;
    return side;
}

TSide ModelSide(const TTestCase& test, const TCaseResult& model, const TCaseResult& student)
{
    TSide side = RunSide(model, test.Blank);
    // The comparison is left to DifferenceFromModel, which also gets the case itself. The flags
    // are stored with the model's side, though WriteSides uses them to colour the program's cells.
    const TModelDifference differs = DifferenceFromModel(test, model, student);
    side.TapeDiffers = differs.Tape;
    side.StateDiffers = differs.State;
    side.PositionDiffers = differs.Position;
    side.ReasonDiffers = differs.Reason;
    return side;
}

void WriteSides(std::ostream& out, const TReportCase& failure)
{
    const TSide student = RunSide(failure.Student, failure.Test.Blank);
    // A failure has a model result only if ReportProgram kept it, which it does for generated
    // cases. Written cases show their expectations instead, even if a model ran on them.
    const TSide left = failure.Model ? ModelSide(failure.Test, *failure.Model, failure.Student)
                                     : ExpectedSide(failure.Test, failure.Student);
    out << "<table class=\"sides\">\n<thead><tr><th></th><th scope=\"col\">"
        << E(failure.Model ? msg::ColumnModel : runmsg::HtmlExpected) << "</th><th scope=\"col\">"
        << E(msg::ColumnProgram) << "</th></tr></thead>\n<tbody>\n";
    // Only the label is escaped here. Both values come from a TSide and are finished HTML, so
    // escaping them again would show the tape's tags as text.
    const auto row = [&](const char* label, const std::string& expected, const std::string& got, bool differs) {
        out << "<tr><th scope=\"row\">" << E(label) << "</th><td>" << expected << "</td><td"
            << (differs ? " class=\"differs\"" : "") << '>' << got << "</td></tr>\n";
    };
    row(msg::ColumnTape, left.Tape, student.Tape, left.TapeDiffers);
    row(msg::CompareState, left.State, student.State, left.StateDiffers);
    row(msg::ComparePosition, left.Position, student.Position, left.PositionDiffers);
    // The steps are there to compare by eye. Against written expectations the left cell stays
    // empty, as ExpectedSide sets no steps.
    row(msg::ColumnSteps, left.Steps, student.Steps, false);
    row(msg::ColumnReason, left.Reason, student.Reason, left.ReasonDiffers);
    out << "</tbody>\n</table>\n";
}

void WriteCounterexample(std::ostream& out, const TReportCase& failure)
{
    // Names the case by its number and by its line in the test file, so that it can be found
    // there.
    out << "<h3>" << E(msg::ColumnCounterexample) << "</h3>\n<p>"
        << E(runmsg::FormatAll(runmsg::HtmlCaseAt, {Num(failure.Number), std::to_string(failure.Test.Line)})) << ", "
        << E(msg::ColumnInput) << ": ";
    // The input is shown as it was before the run, hence without a head.
    WriteTape(out, failure.Test.Cells, failure.Test.Blank, std::nullopt);
    // An empty input gives a tape without cells, so the page says in words that the word is empty.
    if (failure.Test.Cells.empty())
        out << E(msg::TestEmptyWord);
    out << "</p>\n";
    WriteSides(out, failure);
}

void WriteOtherFailures(std::ostream& out, const TReportProgram& program)
{
    // The first failure already stands above as the counterexample; with fewer than two there is
    // nothing to list.
    if (program.FailureCount < 2)
        return;
    // Counts all further failures, not just the kept ones. With 250 failures of which 100 are
    // kept, the summary says 249, the list has 99 entries and its last line names the remaining
    // 150.
    const size_t more = program.FailureCount - 1;
    out << "<details>\n<summary>"
        << E(more == 1 ? std::string(runmsg::HtmlOneMoreFailure) : runmsg::Format(runmsg::HtmlMoreFailures, Num(more)))
        << "</summary>\n<ul>\n";
    // Starts at 1 because entry 0 is the counterexample.
    for (size_t i = 1; i < program.Failures.size(); ++i) {
        const TReportCase& failure = program.Failures[i];
        out << "<li>" << E(FailureText(failure.Number, failure.Test, failure.Student)) << "</li>\n";
    }
    // Says how many are left out, so that a shortened list does not pass for a complete one.
    if (program.FailureCount > program.Failures.size())
        out << "<li>" << E(runmsg::Format(runmsg::HtmlNotKept, Num(program.FailureCount - program.Failures.size())))
            << "</li>\n";
    out << "</ul>\n</details>\n";
}

void WriteSection(std::ostream& out, const TReportProgram& program, size_t number)
{
    // The id is the target of the program's link in the table.
    out << "<section id=\"p" << number << "\">\n<h2>" << E(program.Name) << "</h2>\n<p>";
    WriteBar(out, program);
    out << ' ';
    WriteNotes(out, program);
    out << "</p>\n";
    if (program.Failures.empty()) {
        // An unreadable program has no failures either, since none of its cases ran; its note says
        // what happened, and the line for all passed must not follow it.
        if (!program.Unreadable)
            out << "<p>" << E(runmsg::HtmlAllPassed) << "</p>\n";
    } else {
        WriteCounterexample(out, program.Failures.front());
        WriteOtherFailures(out, program);
    }
    out << "</section>\n";
}

} // namespace

std::string HtmlEscaped(std::string_view text)
{
    std::string escaped;
    // A lower bound that suits text with nothing to escape; the string grows where characters are
    // replaced.
    escaped.reserve(text.size());
    // Going byte by byte is enough for UTF-8: the bytes of longer characters are all 0x80 or above
    // and pass unchanged. The cast below keeps them from counting as negative and so as control
    // characters. Line breaks do count as control characters, only the tab is kept.
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        // Both kinds of quote are replaced, as the writers also put escaped text into attributes
        // such as data-sort and title.
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        // A control character is no text a page may hold; it shows as the replacement character.
        default: escaped += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? "\xEF\xBF\xBD" : std::string(1, c);
        }
    }
    return escaped;
}

std::string HtmlReportText(const TClassReport& report)
{
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        // Nothing is ever fetched: the page stays the same offline and cannot call out.
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "script-src 'unsafe-inline'\">\n"
        << "<title>" << E(runmsg::HtmlTitle) << " \xE2\x80\x93 " << E(report.TestFile) << "</title>\n<style>" << Style
        << "</style>\n</head>\n<body>\n<h1>" << E(runmsg::HtmlTitle) << "</h1>\n<p class=\"meta\">"
        << E(runmsg::Format(runmsg::HtmlTestFile, report.TestFile)) << " \xC2\xB7 "
        << E(runmsg::Format(runmsg::HtmlDate, report.Date)) << "</p>\n";
    // Starts hidden and is shown by the script, so that no one is told to click on headings that
    // do nothing.
    out << "<p class=\"hint\" id=\"sort-hint\" hidden>" << E(runmsg::HtmlSortHint) << "</p>\n";
    WriteTable(out, report);
    // Same order and numbers as in the table, which the links depend on.
    for (size_t i = 0; i < report.Programs.size(); ++i)
        WriteSection(out, report.Programs[i], i + 1);
    // Stands at the end because it looks up the table and the hint as soon as it runs, and both
    // must exist by then.
    out << "<script>" << Script << "</script>\n</body>\n</html>\n";
    return out.str();
}

int WriteHtmlReport(const std::string& path, const TClassReport& report)
{
    TAtomicFile file(path);
    // If Write fails, Commit is not called, and the destructor removes the temporary file. The
    // error is then an errno value other than 0, so 0 is left to mean success.
    if (!file.Write(HtmlReportText(report)) || !file.Commit())
        return file.Error();
    return 0;
}
