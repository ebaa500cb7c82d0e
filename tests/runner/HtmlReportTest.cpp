/*
 * Checks the HTML class report, first as text from HtmlReportText, then as the file that --html
 * writes. The HtmlPage tests run no program: Case and Ended make up cases and results,
 * TProgramOutcome takes one result per case in the order of the cases, and ReportProgram turns
 * that into an entry of the report. HostileClass is the shared sample, full of text that looks
 * like markup. The HtmlOption tests go through RunWith and real files, and the last two load the
 * page in headless chromium to see its script at work. Count and Between search the page as plain
 * text.
 */
#include "ChildProcess.h"
#include "HtmlReport.h"
#include "RunnerFixture.h"

#include <regex>

namespace {

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search goes on one character further, so overlapping places count too: "aa" is found
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The text between the first `from` at or after `start` and the next `to`.
std::string Between(const std::string& text, const std::string& from, const std::string& to, size_t start = 0)
{
    const size_t begin = text.find(from, start);
    // Empty also stands for a `from` that was not found. A check that something is absent from a
    // part therefore needs another one showing that the part exists.
    if (begin == std::string::npos)
        return {};
    const size_t end = text.find(to, begin + from.size());
    // Without a closing `to` the rest of the text is returned. For "a[b]c" with "[" and "]", begin
    // is 1 and end is 3, so the length is 3 - 1 - 1 = 1 and the result "b".
    return text.substr(begin + from.size(), end == std::string::npos ? std::string::npos : end - begin - from.size());
}

// Makes up the result of a run; the step count is a fixed 7, and the reason text tells an end
// state only from everything else.
TCaseResult Ended(std::vector<std::string> tape, std::string state, int64_t position, THaltReason reason)
{
    TCaseResult run;
    run.Tape = std::move(tape);
    run.State = std::move(state);
    run.Position = position;
    run.Steps = 7;
    run.Reason = reason;
    run.ReasonText = reason == THaltReason::EndState ? "Endzustand erreicht" : "Kein Befehl";
    return run;
}

TTestCase Case(int64_t line, std::vector<std::string> cells, std::vector<TExpectation> expectations = {})
{
    TTestCase test;
    test.Line = line;
    // The word must be made before the next line moves the cells away.
    test.Input = WordOf(cells);
    test.Cells = std::move(cells);
    test.Expectations = std::move(expectations);
    return test;
}

TCaseResult Failed(TCaseResult run)
{
    run.Passed = false;
    return run;
}

// A class whose names, symbols and states are all things a page must not take as markup.
// The second program fails a written case and two generated words, the shorter one third.
TClassReport HostileClass()
{
    // Holds the characters that matter in HTML, in text and in attributes: both angle brackets,
    // the ampersand and both kinds of quotes.
    const std::string evil = "<script>alert('x')</script>&\"";
    TClassReport report;
    report.TestFile = "tests <&>.txt";
    report.Date = "17.12.2026";

    std::vector<TTestCase> cases = {Case(3, {"0"}, {{TExpectation::TKind::Tape, "Band=1", {"1"}, {}, 0}}),
                                    Case(5, {"a", "a", "a"}), Case(5, {"a", "<b>"}), Case(5, {"b", "b"}), Case(5, {})};
    // Starts at 1, so the written case keeps its own expectation and gets no model. The model's
    // result is the same for the generated words: tape a and <b>, head at 1, end state reached.
    for (size_t i = 1; i < cases.size(); ++i) {
        cases[i].Generated = true;
        cases[i].Compare = {TCompareField::Tape, TCompareField::EndState, TCompareField::Position};
        cases[i].Model = std::make_shared<TCaseResult>(Ended({"a", "<b>"}, "q\"", 1, THaltReason::EndState));
    }
    TCaseResult passed = Ended({}, "q", 0, THaltReason::EndState);
    passed.Passed = true;
    // Stopped by the step limit with no verdict, so it counts neither as passed nor as failed.
    TCaseResult undecided;
    undecided.StepLimit = undecided.Undecided = true;

    TProgramOutcome right;
    // Add gets no index: the order of the calls decides which case a result belongs to, so there
    // must be one call per case, in order.
    for (size_t i = 0; i < cases.size(); ++i)
        right.Add(cases, passed);
    // Model and student disagree on every field; the state is not compared.
    TProgramOutcome wrong;
    wrong.Add(cases, Failed(Ended({"0"}, "c", 0, THaltReason::NoInstruction)));
    wrong.Add(cases, Failed(Ended({}, evil, 0, THaltReason::NoInstruction)));
    // Of the two failed generated words this one is shorter, 2 cells against 3, so the page must
    // pick it as the counterexample. The head stands at 3, beyond a tape of one cell.
    wrong.Add(cases, Failed(Ended({"<b>"}, "r", 3, THaltReason::NoInstruction)));
    wrong.Add(cases, undecided);
    wrong.Add(cases, passed);

    // One program passes everything, one has failures and a warning of --check, and one could not
    // be read; the page numbers them p1 to p3 in this order.
    report.Programs = {ReportProgram("right.txt", {}, cases, right),
                       ReportProgram(evil + ".txt", {true, 2, "Zustand <q> unerreichbar"}, cases, wrong),
                       UnreadableProgram("gone.txt", "Die Datei <gone.txt> fehlt", cases.size())};
    return report;
}

TEST(HtmlPage, textFromFilesNeverBecomesMarkup)
{
    const std::string page = HtmlReportText(HostileClass());
    EXPECT_EQ(Count(page, "<script"), 1u) << "only the page's own sorting script";
    // The apostrophes must be escaped too, so this text may not appear even inside an escaped
    // script tag.
    EXPECT_EQ(page.find("alert('x')"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("<q>"), std::string::npos);
    EXPECT_EQ(page.find("<gone.txt>"), std::string::npos);
    // The ampersands of the new entities must not be escaped once more: "<" becomes "&lt;" and not
    // "&amp;lt;".
    EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;.txt"), std::string::npos);
    EXPECT_NE(page.find("tests &lt;&amp;&gt;.txt"), std::string::npos);
    // In an attribute (the sort key) a quote must not end the value.
    EXPECT_NE(page.find("data-sort=\"&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.find(">&lt;b&gt;</span>"), std::string::npos) << "a symbol in a cell";
    EXPECT_NE(page.find(">q&quot;</td>"), std::string::npos) << "a state";
    // A control character that HTML does not allow becomes the replacement character U+FFFD, while
    // the tab stays. The literal is split so that the b is not read as part of the hex escape.
    EXPECT_EQ(HtmlEscaped(std::string("a\x01" "b\tc", 5)), "a\xEF\xBF\xBD" "b\tc");
}

TEST(HtmlPage, isSelfContainedWithTitleFileAndDate)
{
    const std::string page = HtmlReportText(HostileClass());
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"de\">", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<title>Klassenbericht \xE2\x80\x93 tests &lt;&amp;&gt;.txt</title>"), std::string::npos);
    EXPECT_NE(page.find("Testdatei: tests &lt;&amp;&gt;.txt"), std::string::npos);
    EXPECT_NE(page.find("erstellt am 17.12.2026"), std::string::npos);
    EXPECT_NE(page.find("@media print"), std::string::npos);
    // Nothing is fetched: no source, no stylesheet link, no url(), no link off the page.
    for (const char* outside : {"src=", "<link", "url(", "@import", "://"})
        EXPECT_EQ(Count(page, outside), 0u) << outside;
    // The text searched for is 6 characters long, so at + 6 is the first character of the address;
    // a "#" there means a place on the same page.
    for (size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1))
        EXPECT_EQ(page[at + 6], '#') << page.substr(at, 30);
}

TEST(HtmlPage, oneRowAndOneSectionPerProgramWithBarAndNotes)
{
    const std::string page = HtmlReportText(HostileClass());
    // Limited to the body of the table, so that the header's row and those of the counterexamples
    // are not counted.
    const std::string body = Between(page, "<tbody>", "</tbody>");
    EXPECT_EQ(Count(body, "<tr>"), 3u);
    EXPECT_EQ(Count(page, "<section id=\"p"), 3u);
    // Once as a link in the table and once as the id of a section, so that a link leads to exactly
    // one place.
    for (const char* anchor : {"href=\"#p1\"", "href=\"#p2\"", "href=\"#p3\"", "id=\"p1\"", "id=\"p2\"", "id=\"p3\""})
        EXPECT_EQ(Count(page, anchor), 1u) << anchor;
    // 1 of 5 passed and 1 undecided: a fifth green, a fifth grey.
    const std::string second = Between(body, "href=\"#p2\"", "</tr>");
    EXPECT_NE(second.find("class=\"passed\" style=\"width:20.00%\""), std::string::npos) << second;
    EXPECT_NE(second.find("class=\"undecided\" style=\"width:20.00%\""), std::string::npos) << second;
    // The text leaves the undecided case out of its total, 5 - 1 = 4, whereas the bar is measured
    // against all 5.
    EXPECT_NE(second.find("1 von 4, 1 unentschieden"), std::string::npos) << second;
    EXPECT_NE(second.find("--check warnt: Zustand &lt;q&gt; unerreichbar"), std::string::npos) << second;
    const std::string third = Between(body, "href=\"#p3\"", "</tr>");
    EXPECT_NE(third.find("nicht lesbar"), std::string::npos) << third;
    EXPECT_NE(third.find("data-sort=\"-1\""), std::string::npos) << "sorts below every readable program";
    EXPECT_NE(Between(page, "id=\"p1\"", "</section>").find("Alle F\xC3\xA4lle bestanden."), std::string::npos);
}

TEST(HtmlPage, counterexampleSetsModelBesideStudentAndFoldsTheRest)
{
    // Searching for the id and not for "#p2" skips the link in the table and starts at the section
    // itself.
    const std::string section = Between(HtmlReportText(HostileClass()), "id=\"p2\"", "</section>");
    EXPECT_NE(section.find("<h3>Gegenbeispiel</h3>"), std::string::npos);
    EXPECT_NE(section.find("Fall 3, Zeile 5 der Testdatei"), std::string::npos) << "the shortest generated word";
    EXPECT_NE(section.find("<th scope=\"col\">Musterl\xC3\xB6sung</th><th scope=\"col\">Programm</th>"),
              std::string::npos);
    // Cuts out one line of the comparison by its label; the model's column comes first, then the
    // program's.
    const auto row = [&](const std::string& label) { return Between(section, "<th scope=\"row\">" + label + "</th>", "</tr>"); };
    EXPECT_NE(row("Band").find("class=\"differs\""), std::string::npos);
    // The states do differ, q" against r, but only the fields listed in Compare may be marked, and
    // those name the end state, not the state's text.
    EXPECT_EQ(row("Zustand").find("class=\"differs\""), std::string::npos) << "not compared";
    EXPECT_NE(row("Position").find("class=\"differs\""), std::string::npos);
    EXPECT_NE(row("Grund").find("class=\"differs\""), std::string::npos);
    // The student's tape as cells with the head on the blank past its end (position 3 of a one-cell tape).
    const std::string studentTape = Between(row("Band"), "<td class=\"differs\">", "</td>");
    // The one written cell and blanks at 1, 2 and 3 make 4. The text searched for has no closing
    // quote, so that cells with further classes count as well.
    EXPECT_EQ(Count(studentTape, "class=\"cell"), 4u) << studentTape;
    // The second closing tag ends the tape, which shows that the head's cell is the last one.
    EXPECT_NE(studentTape.find("<span class=\"cell blank head\" title=\"Kopf\">_</span></span>"), std::string::npos)
        << studentTape;
    const std::string folded = Between(section, "<details>", "</details>");
    // Three cases failed and one of them is the counterexample, which leaves 2; the undecided case
    // is not among them.
    EXPECT_NE(folded.find("<summary>2 weitere nicht bestandene F\xC3\xA4lle</summary>"), std::string::npos) << folded;
    EXPECT_LT(folded.find("Fall 1: Eingabe 0"), folded.find("Fall 2: Eingabe aaa")) << folded;
}

TEST(HtmlPage, withoutModelTheWrittenExpectationsStandBesideTheRun)
{
    TExpectation tape{TExpectation::TKind::Tape, "Band=10", {"1", "0"}, {}, 0};
    TExpectation end{TExpectation::TKind::EndState, "Endzustand", {}, {}, 0};
    const std::vector<TTestCase> cases = {Case(2, {"1"}, {tape, end})};
    TCaseResult student = Ended({"1", "1"}, "c", 1, THaltReason::NoInstruction);
    // One entry per expectation, in the same order: neither the tape nor the end state came out as
    // written.
    student.Held = {false, false};
    TProgramOutcome outcome;
    outcome.Add(cases, student);
    TClassReport report;
    report.Programs = {ReportProgram("p.txt", {}, cases, outcome)};
    const std::string section = Between(HtmlReportText(report), "id=\"p1\"", "</section>");
    EXPECT_NE(section.find("<th scope=\"col\">Erwartet</th>"), std::string::npos);
    // The first cell after the label is the "Erwartet" column, so the wanted end state must stand
    // there.
    EXPECT_NE(Between(section, ">Grund</th><td>", "</td>").find("Endzustand"), std::string::npos);
    EXPECT_EQ(section.find("<details>"), std::string::npos) << "nothing else failed";
}

TEST(HtmlPage, keepsTheFirstFailuresAndCountsTheRest)
{
    // Five more failures than an outcome keeps, so that both the kept cases and the merely counted
    // ones occur.
    const std::vector<TTestCase> cases(MaxKeptFailures + 5, Case(1, {"a"}));
    TProgramOutcome outcome;
    for (size_t i = 0; i < cases.size(); ++i)
        outcome.Add(cases, Ended({}, "q", 0, THaltReason::NoInstruction));
    TClassReport report;
    report.Programs = {ReportProgram("p.txt", {}, cases, outcome)};
    EXPECT_EQ(report.Programs[0].Failures.size(), MaxKeptFailures);
    const std::string folded = Between(HtmlReportText(report), "<details>", "</details>");
    // One failure is shown as the counterexample, so MaxKeptFailures + 5 - 1 remain. Of these,
    // MaxKeptFailures - 1 are listed and the last 5 appear only as a number.
    EXPECT_NE(folded.find(std::to_string(MaxKeptFailures + 4) + " weitere"), std::string::npos);
    EXPECT_NE(folded.find("\xE2\x80\xA6 und 5 weitere"), std::string::npos) << folded;
}

// A long tape is cut around the head, marked by an ellipsis on each cut side; a head left of the
// tape stands on a blank cell of its own.
TEST(HtmlPage, drawsTheTapeAroundTheHead)
{
    const struct {
        size_t cells;
        int64_t head;
        // With the head at -1, three cells and the blank under the head make 4. Of 500 cells 120
        // are drawn: around 400 both sides are cut, at 0 only the right one.
        size_t shown, cuts;
        // Where the text begins with the tape's own tag, the head's cell must also be the first
        // one drawn.
        std::string headCell;
    } table[] = {
        {3, 1, 3, 0, "<span class=\"cell head\" title=\"Kopf\">1</span>"},
        {3, -1, 4, 0, "<span class=\"tape\"><span class=\"cell blank head\" title=\"Kopf\">_</span>"},
        {500, 400, 120, 2, "<span class=\"cell head\" title=\"Kopf\">1</span>"},
        {500, 0, 120, 1, "<span class=\"tape\"><span class=\"cell head\" title=\"Kopf\">1</span>"},
    };
    for (const auto& c : table) {
        const std::vector<TTestCase> cases = {Case(1, {"a"})};
        TProgramOutcome outcome;
        outcome.Add(cases, Ended(std::vector<std::string>(c.cells, "1"), "q", c.head, THaltReason::NoInstruction));
        TClassReport report;
        report.Programs = {ReportProgram("p.txt", {}, cases, outcome)};
        const std::string row = Between(HtmlReportText(report), ">Band</th>", "</tr>");
        // The last cell of the row holds the program's tape; the one before it belongs to the
        // expected side.
        const std::string tape = row.substr(row.rfind("<td")); // the program's side
        EXPECT_EQ(Count(tape, "class=\"cell"), c.shown) << c.cells << " " << c.head;
        EXPECT_EQ(Count(tape, "class=\"cut\""), c.cuts) << c.cells << " " << c.head;
        EXPECT_EQ(Count(tape, c.headCell), 1u) << tape;
    }
}

// Adds one to a binary number that starts with 0; the second program forgets the carry.
const char* Increment = "*r\t0\t0,r\tr\nr\t1\t1,r\tr\nr\t_\t_,l\tc\nc\t1\t0,l\tc\nc\t0\t1,r\thalt\n#halt\t\t\t\n";
const char* NoCarry = "*r\t0\t0,r\tr\nr\t1\t1,r\tr\nr\t_\t_,l\tc\nc\t1\t0,l\tc\n#halt\t\t\t\n";
// The program without the carry fails all three: 0111 becomes 0000, 0 stays 0 because c has no
// rule for it, and 01 becomes 00.
const char* Cases = "0111\tBand=1000\tEndzustand\n0\tBand=1\n01\tBand=10\n";

class HtmlOption : public Runner {
protected:
    std::string good, bad, cases, page;

    void SetUp() override
    {
        Runner::SetUp();
        good = Write("good.txt", Increment);
        // The brackets in the file name show that names given on the command line are escaped as
        // well.
        bad = Write("bad <b>.txt", NoCarry);
        cases = Write("cases.txt", Cases);
        page = (dir / "class.html").string();
    }
};

TEST_F(HtmlOption, writesThePageBesideTheUsualReport)
{
    // The same call without --html gives the status and output to expect, for the page may change
    // neither. The missing file still gets its row, which makes three.
    const RunResult plain = RunWith({"--tests", cases, good, bad, (dir / "missing.txt").string()});
    const RunResult run = RunWith({"--tests", cases, "--html", page, good, bad, (dir / "missing.txt").string()});
    EXPECT_EQ(run.status, plain.status);
    EXPECT_EQ(run.out, plain.out);
    const std::string text = ReadBytes(page);
    EXPECT_EQ(Count(Between(text, "<tbody>", "</tbody>"), "<tr>"), 3u);
    EXPECT_NE(text.find("3 von 3"), std::string::npos);
    EXPECT_NE(text.find("0 von 3"), std::string::npos);
    EXPECT_NE(text.find("bad &lt;b&gt;.txt"), std::string::npos);
    // The date is that of the day the test runs, so only its form can be checked.
    EXPECT_TRUE(std::regex_search(text, std::regex("erstellt am \\d\\d\\.\\d\\d\\.\\d{4}")));
    // The shortest failing case of the file, its tape as the student left it.
    const std::string section = Between(text, "id=\"p2\"", "</section>");
    EXPECT_NE(section.find("Fall 1, Zeile 1 der Testdatei"), std::string::npos) << section;
    // All three cases fail, and one is already shown in full.
    EXPECT_NE(section.find("<summary>2 weitere"), std::string::npos) << section;
}

TEST_F(HtmlOption, showsTheShortestWordAgainstTheModelAsTheCounterexample)
{
    const RunResult run = RunWith({"--tests", Examples + "/palindrome-model-tests.txt", "--html", page,
                                   Examples + "/palindrome-program.txt", Examples + "/palindrome-handin.txt"});
    EXPECT_EQ(run.status, 4) << run.err;
    const std::string text = ReadBytes(page);
    EXPECT_NE(Between(text, "id=\"p1\"", "</section>").find("Alle F\xC3\xA4lle bestanden."), std::string::npos);
    // The hand-in answers J for "ba": the first word of length 2 where it differs from the model.
    const std::string section = Between(text, "id=\"p2\"", "</section>");
    const size_t at = section.find("Eingabe: ");
    ASSERT_NE(at, std::string::npos) << section;
    // The 93 is the length of the expected text and must change with it. The closing tags at its
    // end show that the word has just these two cells.
    EXPECT_EQ(section.substr(at, 93), "Eingabe: <span class=\"tape\"><span class=\"cell\">b</span><span class=\"cell\">a</span></span></p>");
    const std::string band = Between(section, ">Band</th>", "</tr>");
    // The model answers N; the program's J must stand in the cell marked as different.
    EXPECT_NE(band.find(">N</span>"), std::string::npos) << band;
    EXPECT_NE(Between(band, "class=\"differs\">", "</td>").find(">J</span>"), std::string::npos) << band;
}

TEST_F(HtmlOption, replacesAnOldPageWholeOrNotAtAll)
{
    // The stream closes at the end of the statement, so the old page is on disk before the run
    // starts.
    std::ofstream(page) << "old page";
    ASSERT_EQ(RunWith({"--tests", cases, "--html=" + page, good}).status, 0);
    EXPECT_NE(ReadBytes(page).find("</html>"), std::string::npos);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++files;
    // The three files of SetUp and the page.
    EXPECT_EQ(files, 4u) << "no temporary file is left";

    const struct {
        std::vector<std::string> args;
        std::string errPart;
    } table[] = {
        {{"--tests", cases, "--html", dir.string(), good}, "Ordner"},
        {{"--tests", cases, "--html", (dir / "no" / "page.html").string(), good}, "page.html"},
        {{"--tests", cases, "--html", "", good}, "--html braucht einen Dateinamen"},
        {{"--html", page, good, SampleTape}, "--html gibt es nur mit --tests"},
    };
    for (const auto& c : table) {
        const RunResult run = RunWith(c.args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(c.args);
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    }
    // The run must not create the folder that is missing in the path it was given.
    EXPECT_FALSE(fs::exists(dir / "no"));

    // Ctrl+C before the end leaves the old page as it was.
    std::ofstream(page, std::ios::binary) << "old page";
    const volatile std::sig_atomic_t interrupted = 1;
    TRunEnvironment environment;
    environment.Interrupted = &interrupted;
    EXPECT_EQ(RunWith({"--tests", cases, "--html", page, good}, environment).status, 130);
    EXPECT_EQ(ReadBytes(page), "old page");
}

// The page as Debian's headless chromium leaves it once loaded and its scripts have run.
std::string Dom(const std::string& page)
{
    const std::string dom = page + ".dom";
    TChild browser;
    browser.Program = "/usr/bin/chromium";
    browser.Out = dom;
    // The option --dump-dom prints the loaded document to standard output, which goes to the file
    // named above. The profile lies beside the page, so that the user's own is not touched, and
    // the page's path must be absolute for the file URL.
    browser.Args = {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                    "--user-data-dir=" + page + ".profile", "--dump-dom", "file://" + page};
    EXPECT_EQ(browser.Run(), 0);
    return ReadBytes(dom);
}

// Debian's chromium reads the page as a browser does: the script runs and gives every
// header a button, and the hostile names stay text.
TEST_F(HtmlOption, chromiumRunsTheScriptAndShowsNamesAsText)
{
    const std::string chromium = "/usr/bin/chromium";
    if (!fs::exists(chromium))
        GTEST_SKIP() << "chromium is not installed";
    {
        std::ofstream(page, std::ios::binary) << HtmlReportText(HostileClass());
    }
    const std::string text = Dom(page);
    const std::string head = Between(text, "<thead>", "</thead>");
    // The page has no buttons until its script adds them, so three of them show that it ran and
    // reached the three headers.
    EXPECT_EQ(Count(head, "<button type=\"button\">"), 3u) << head;
    EXPECT_EQ(Count(text, "<script"), 1u);
    // When a browser writes text back out, it escapes angle brackets and ampersands but not
    // quotes, hence the plain apostrophes here and "&#39;" in the page itself.
    EXPECT_NE(text.find("&lt;script&gt;alert('x')&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(text.find("<script>alert"), std::string::npos);
    EXPECT_EQ(text.find("id=\"sort-hint\" hidden"), std::string::npos) << "the script showed the hint";
}

// Clicks on the headers, as a user would, and the order of the programs after each.
TEST_F(HtmlOption, chromiumSortsTheTableByTheClickedHeader)
{
    if (!fs::exists("/usr/bin/chromium"))
        GTEST_SKIP() << "chromium is not installed";
    // Clicks the share column twice, then the name and the notes, and notes the order of the links
    // after each click. The result is stored in an attribute of the body, because the dumped
    // document is all that the test gets back.
    const char* clicks = R"(<script>
var orders = [];
function click(column) {
  document.querySelectorAll('#programs thead th button')[column].click();
  orders.push(Array.prototype.map.call(document.querySelectorAll('#programs tbody a'),
                                       function (a) { return a.getAttribute('href'); }).join(' '));
}
click(1); click(1); click(0); click(2);
document.body.setAttribute('data-orders', orders.join(','));
</script>)";
    // The clicks are added after the page's end, so its own script has already made the buttons
    // when they run. A second click on the same header turns the order round.
    std::ofstream(page, std::ios::binary) << HtmlReportText(HostileClass()) << clicks;
    // By share passed: gone.txt (unreadable) below the hostile name's 1 of 4, right.txt all; by name "<"
    // comes first; by notes right.txt has none, and the others keep their order.
    EXPECT_NE(Dom(page).find("data-orders=\"#p3 #p2 #p1,#p1 #p2 #p3,#p2 #p3 #p1,#p1 #p2 #p3\""), std::string::npos);
}

} // namespace
