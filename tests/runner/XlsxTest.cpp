/*
 * Grades small programs with --tests and --xlsx and checks the workbook by letting a Python script
 * read it back as JSON. ReadWorkbook runs the script and parses its output; Row and Fill then turn
 * cells into short strings, so that a whole row or a colour is compared at once. The programs and
 * the test list come from the Workbook fixture, which writes them anew for each test.
 */
#include "Messages.h"
#include "RunnerFixture.h"
#include "StrictJson.h"

#include <cstdio>

namespace {

using fuzz::TJson;

// The workbook as openpyxl reads it (read_workbook.py); nothing when it cannot.
std::optional<TJson> ReadWorkbook(const std::string& path)
{
    const std::string command = std::string(QUENDAL_PYTHON) + " " + QUENDAL_READ_WORKBOOK + " '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    // pclose waits for the script and returns its status, so whatever a failing script printed is
    // not taken for a workbook.
    if (::pclose(pipe) != 0)
        return std::nullopt;
    std::string error;
    return fuzz::ParseStrictJson(text, error);
}

// A cell as "text", 12 (number), true (boolean) or - (empty).
std::string Shown(const TJson& cell)
{
    const TJson& v = *cell.Member("v");
    switch (v.Kind) {
    case TJson::TKind::String:
        // The added quotes keep the type visible: a tape 1 stored as a string shows as "1", a step
        // count as 2 without quotes.
        return '"' + v.Text + '"';
    case TJson::TKind::Bool:
        return v.Bool ? "true" : "false";
    case TJson::TKind::Null:
        return "-";
    default:
        return v.Text;
    }
}

std::vector<std::string> Row(const TJson& sheet, size_t row)
{
    std::vector<std::string> cells;
    // at throws for a row that the sheet lacks, which fails the test instead of reading past the
    // end.
    for (const TJson& cell : sheet.Member("rows")->Items.at(row).Items)
        cells.push_back(Shown(cell));
    return cells;
}

std::string Fill(const TJson& sheet, size_t row, size_t column)
{
    const TJson& fill = *sheet.Member("rows")->Items.at(row).Items.at(column).Member("fill");
    return fill.Kind == TJson::TKind::String ? fill.Text : "none";
}

class Workbook : public Runner {
protected:
    std::string tests, good, bad, missing, book;

    void SetUp() override
    {
        // Creates the directory first, as Write needs it for the files below.
        Runner::SetUp();
        tests = Write("tests.txt", "0\tBand=1\tEndzustand\n1\tBand=1\tEndzustand\n");
        // Both rules of good write 1 and lead to ok; the second names no state and still belongs
        // to s. So it passes both cases, while bad has a rule for 0 only and fails on 1. The file
        // missing is deliberately never written.
        good = Write("good.txt", "*s\t0\t1,r\tok\n\t1\t1,r\tok\n#ok\n");
        bad = Write("bad.txt", "*s\t0\t1,r\tok\n#ok\n");
        missing = (dir / "missing.txt").string();
        book = (dir / "grades.xlsx").string();
    }
};

TEST_F(Workbook, holdsTheCsvRowsWithNumbersAsNumbersAndOneRowPerProgram)
{
    const RunResult run = RunWith({"--tests", tests, "--xlsx", book, good, missing, bad});
    // One unreadable program makes the status 2, but grading goes on: bad comes after it and still
    // gets its rows.
    EXPECT_EQ(run.status, 2) << run.err;
    // The output is cut where the path of bad first appears, so only the parts for good and
    // missing are compared.
    EXPECT_EQ(run.out.substr(0, run.out.find(bad)), good + ": 2 von 2 F\xC3\xA4llen bestanden\n" + missing +
                                                       ": 0 von 2 F\xC3\xA4llen bestanden (nicht lesbar)\n");
    const auto workbook = ReadWorkbook(book);
    ASSERT_TRUE(workbook);
    const auto& sheets = workbook->Member("sheets")->Items;
    ASSERT_EQ(sheets.size(), 2u);
    const TJson& cases = sheets[0];
    EXPECT_EQ(cases.Member("name")->Text, "F\xC3\xA4lle");
    // A header, two rows for good, a single one for missing, which has no runs to list, and two
    // for bad.
    ASSERT_EQ(cases.Member("rows")->Items.size(), 6u);
    EXPECT_EQ(Row(cases, 0), (std::vector<std::string>{"\"Programm\"", "\"Fall\"", "\"Eingabe\"", "\"Erwartungen\"",
                                                       "\"Ergebnis\"", "\"Grund\"", "\"Schritte\"", "\"Band\"",
                                                       "\"Pr\xC3\xBC" "fung\"", "\"Befunde\"", "\"Erste Warnung\""}));
    EXPECT_EQ(Row(cases, 1), (std::vector<std::string>{'"' + good + '"', "1", "\"0\"", "\"Band=1; Endzustand\"",
                                                       "\"bestanden\"", "\"Endzustand erreicht\"", "2", "\"1\"", "-",
                                                       "0", "-"}));
    const auto unreadable = Row(cases, 3);
    EXPECT_EQ(unreadable[0], '"' + missing + '"');
    EXPECT_EQ(unreadable[4], "\"nicht lesbar\"");
    // The literal is split because a hex escape takes in every hex digit that follows: \xB6ff
    // would be one number, too large for a char.
    EXPECT_NE(unreadable[5].find("kann nicht ge\xC3\xB6" "ffnet werden"), std::string::npos) << unreadable[5];
    EXPECT_EQ(Row(cases, 5)[4], "\"nicht bestanden\"");
    // Each verdict has its colour; the other columns have none.
    EXPECT_EQ(Fill(cases, 1, 4), "C6EFCE");
    EXPECT_EQ(Fill(cases, 3, 4), "FFEB9C");
    EXPECT_EQ(Fill(cases, 5, 4), "FFC7CE");
    EXPECT_EQ(Fill(cases, 1, 5), "none");

    const TJson& programs = sheets[1];
    EXPECT_EQ(programs.Member("name")->Text, "Programme");
    ASSERT_EQ(programs.Member("rows")->Items.size(), 4u);
    EXPECT_EQ(Row(programs, 0),
              (std::vector<std::string>{"\"Programm\"", "\"Bestanden\"", "\"F\xC3\xA4lle\"", "\"Nicht lesbar\""}));
    EXPECT_EQ(Row(programs, 1), (std::vector<std::string>{'"' + good + '"', "2", "2", "false"}));
    // Both cases count as not passed here, although missing has only one row on the first sheet.
    EXPECT_EQ(Row(programs, 2), (std::vector<std::string>{'"' + missing + '"', "0", "2", "true"}));
    EXPECT_EQ(Row(programs, 3), (std::vector<std::string>{'"' + bad + '"', "1", "2", "false"}));
}

TEST_F(Workbook, aModelsRunHasColumnsOfItsOwnAndUndecidedCasesAreGreyAndCountedApart)
{
    // The model turns 0 into 1 and runs right for ever on 1; the program runs on 1 as well.
    Write("model.txt", "*s\t0\t1,r\tok\n\t1\t1,r\tw\nw\t_\t_,r\tw\n#ok\n");
    const std::string program = Write("runs.txt", "*s\t0\t1,r\tok\n\t1\t1,r\tw\nw\t_\t_,r\tw\n#ok\n");
    // The model is named without a folder and is found beside the test file. The limit of 50 steps
    // ends the runs on 1, which would otherwise go on for ever.
    const std::string modelTests = Write("model-tests.txt", "Musterl\xC3\xB6sung: model.txt\nSchrittgrenze: 50\n"
                                                            "W\xC3\xB6rter: 0 1 bis 1\n");
    // An undecided case is no failure, so the status is 0 although the run on 1 reached the limit.
    EXPECT_EQ(RunWith({"--tests", modelTests, "--xlsx", book, program}).status, 0);
    const auto workbook = ReadWorkbook(book);
    ASSERT_TRUE(workbook);
    const TJson& cases = workbook->Member("sheets")->Items[0];
    // A header and the words over 0 and 1 up to length 1: the empty word in row 1, then 0 in row 2
    // and 1 in row 3.
    ASSERT_EQ(cases.Member("rows")->Items.size(), 4u);
    const auto header = Row(cases, 0);
    ASSERT_EQ(header.size(), 19u);
    EXPECT_EQ(header[16], "\"Musterl\xC3\xB6sung: Band\"");
    EXPECT_EQ(Row(cases, 2)[16], "\"1\""); // the model's tape on 0, a string as in the table
    EXPECT_EQ(Row(cases, 2)[15], "2");      // its steps, a number
    EXPECT_EQ(Row(cases, 3)[4], "\"unentschieden\"");
    EXPECT_EQ(Fill(cases, 3, 4), "D9D9D9");
    const TJson& programs = workbook->Member("sheets")->Items[1];
    EXPECT_EQ(Row(programs, 0).back(), "\"Unentschieden\"");
    // Two passed of two decided cases; the undecided one appears only in the last column and is
    // left out of the total.
    EXPECT_EQ(Row(programs, 1), (std::vector<std::string>{'"' + program + '"', "2", "2", "false", "1"}));
}

TEST_F(Workbook, replacesAnOldFileWholeOrNotAtAll)
{
    std::ofstream(book) << "old";
    const std::string folder = (dir / "folder").string();
    fs::create_directory(folder);
    const struct {
        std::string target;
        std::string errPart;
    } failures[] = {{folder, "ist ein Ordner"}, {(dir / "no" / "grades.xlsx").string(), "der Ordner existiert nicht"}};
    for (const auto& f : failures) {
        const RunResult run = RunWith({"--tests", tests, "--csv", "--xlsx", f.target, good});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(f.errPart), std::string::npos) << run.err;
        EXPECT_NE(run.out.find("bestanden"), std::string::npos); // the results still came out
    }
    EXPECT_EQ(ReadBytes(book), "old");
    // The flag is set before the run starts, as if an interrupt had already come in. The status
    // 130 is 128 plus the number of SIGINT, as shells report it, and the old file must survive.
    volatile std::sig_atomic_t interrupted = 1;
    EXPECT_EQ(RunWith({"--tests", tests, "--xlsx", book, good}, {&interrupted, false}).status, 130);
    EXPECT_EQ(ReadBytes(book), "old");

    EXPECT_EQ(RunWith({"--tests", tests, "--xlsx", book, good}).status, 0);
    // Only a real workbook can be read here, so the old text has been replaced.
    ASSERT_TRUE(ReadWorkbook(book));
    // Looked at last, so that it covers the interrupted run as well as the completed one: neither
    // may leave a file with tmp in its name.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(entry.path().filename().string().find("tmp") == std::string::npos) << entry.path();
}

} // namespace
