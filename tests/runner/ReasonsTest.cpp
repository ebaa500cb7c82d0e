/*
 * Checks how quendal-run explains the end of a run and grades hand-ins, reading its text, CSV and
 * JSON output back with strict parsers. Each test writes small programs and a file of cases, runs
 * them in several formats and compares reason, verdict and exit status. The Reasons tests cover
 * halts, check warnings and endless runs; UnreadableHandins adds files that cannot be read and the
 * check's findings in each row.
 */
#include "Messages.h"
#include "RunnerFixture.h"
#include "StrictCsv.h"
#include "StrictJson.h"

#include <sys/stat.h>

namespace {

// When nothing matches, the text returned names the start looked for, so a failed comparison shows
// what was missing.
std::string LineStarting(const std::string& text, const std::string& start)
{
    for (const std::string& line : Lines(text))
        if (line.starts_with(start))
            return line;
    return "(no line " + start + ")";
}

// The CSV's rows, or one empty row when it is not strict RFC 4180.
std::vector<std::vector<std::string>> CsvRows(const std::string& text)
{
    return ParseCsv(text).value_or(std::vector<std::vector<std::string>>{{}});
}

const std::string NothingFor = "Kein Befehl f\xC3\xBCr Zustand \"\" und Zeichen ";

// Hand-ins that used to pass for finished programs, and two that are.
const struct {
    // emptyNext and hashAlone differ only in the line "#", which marks the empty state as an end
    // state. Both halt in that state, but just the second has reached an end.
    const char* name;
    const char* program;
    const char* reasonKey;
    std::string reasonText;
} Handins[] = {
    {"empty", "", "no-instruction", NothingFor + "\"0\""},
    {"tape", "0\n1\n_\n", "no-instruction", NothingFor + "\"0\""},
    {"emptyNext", "*s\t0\t1,r\t\n", "no-instruction", NothingFor + "\"_\""},
    {"hashAlone", "*s\t0\t1,r\t\n#\n", "end-state", "Endzustand erreicht"},
    {"named", "*s\t0\t1,r\tok\n#ok\n", "end-state", "Endzustand erreicht"},
};

class Reasons : public Runner {};

TEST_F(Reasons, onlyAMarkedEndStateIsReportedAndGradedAsReached)
{
    const std::string tape = Write("tape.txt", "0\n_\n");
    // Two opposite expectations for the same input, so exactly one of them passes for each
    // hand-in.
    const std::string tests = Write("tests.txt", "0\tEndzustand\n0\tkein Endzustand\n");
    for (const auto& h : Handins) {
        const std::string program = Write(std::string("handin-") + h.name + ".txt", h.program);
        // Made a std::string first, since == on two char pointers would compare addresses.
        const bool ends = std::string(h.reasonKey) == "end-state";

        const RunResult text = RunWith({program, tape});
        EXPECT_EQ(text.status, 0) << h.name; // the machine halts as it always did
        EXPECT_EQ(LineStarting(text.out, "Grund:"), "Grund: " + h.reasonText) << h.name;

        std::string error;
        const auto json = fuzz::ParseStrictJson(RunWith({"--json", program, tape}).out, error);
        ASSERT_TRUE(json) << error;
        EXPECT_EQ(json->Member("Reason")->Text, h.reasonKey) << h.name;

        // With --json each case is a line of its own, in the order of the tests file.
        const auto graded = Lines(RunWith({"--tests", tests, "--json", program}).out);
        ASSERT_EQ(graded.size(), 2u) << h.name;
        const auto endState = fuzz::ParseStrictJson(graded[0], error);
        const auto notEndState = fuzz::ParseStrictJson(graded[1], error);
        ASSERT_TRUE(endState && notEndState) << error;
        EXPECT_EQ(endState->Member("passed")->Bool, ends) << h.name;
        EXPECT_EQ(notEndState->Member("passed")->Bool, !ends) << h.name;
        EXPECT_EQ(endState->Member("reason")->Text, h.reasonKey) << h.name;
        EXPECT_EQ(endState->Member("reasonText")->Text, h.reasonText) << h.name;
    }
}

TEST_F(Reasons, checkWarnsAboutEmptyProgramsAndTapesHandedIn)
{
    // Lines that are blank or hold just a space still count as an empty program.
    const std::string empty = Write("empty.txt", "\n \n");
    const std::string tape = Write("tape.txt", "0\n1\n_\n");
    const RunResult run = RunWith({"--check", empty, tape});
    EXPECT_EQ(run.status, 6);
    // The tape handed in as a program gets two warnings, no instruction line and no start, and
    // each line names the file it is about.
    EXPECT_EQ(run.out, empty + ": Warnung: " + msg::CheckEmpty + "\n" + tape + ": Warnung: " +
                           msg::CheckNoInstructionLine + "\n" + tape + ": Warnung: " + msg::CheckNoStart + "\n");
}

class UnreadableHandins : public Runner {
protected:
    std::string tests, good, missing, folder;

    void SetUp() override
    {
        // The override hides the base's SetUp, so it has to be called here, ahead of the files
        // written below.
        Runner::SetUp();
        // Both inputs expect a 1 on the tape, and good.txt meets both, so each failure in a run
        // comes from the other file.
        tests = Write("tests.txt", "0\tBand=1\n1\tBand=1\n");
        good = Write("good.txt", "*s\t0\t1,r\tok\n\t1\t1,r\tok\n#ok\n");
        missing = (dir / "missing.txt").string();
        folder = (dir / "folder").string();
        // A folder exists and yet cannot be read as a program, unlike the missing file.
        fs::create_directory(folder);
    }
};

TEST_F(UnreadableHandins, getARowOfTheirOwnAndFailEveryCase)
{
    std::vector<std::string> unreadable = {missing, folder};
    // root reads whatever the permissions say
    if (::geteuid() != 0) {
        // Written first and locked afterwards, as the file could not be filled without the
        // permissions.
        unreadable.push_back(Write("locked.txt", "*s\t0\t1,r\tok\n"));
        ::chmod(unreadable.back().c_str(), 0);
    }
    for (const std::string& file : unreadable) {
        const RunResult text = RunWith({"--tests", tests, file, good});
        // One unreadable file sets the exit status to 2, but the good one after it is still graded
        // in full.
        EXPECT_EQ(text.status, 2) << file;
        EXPECT_NE(text.err.find(file), std::string::npos) << text.err;
        EXPECT_EQ(text.out, file + ": 0 von 2 F\xC3\xA4llen bestanden (nicht lesbar)\n" + good +
                                ": 2 von 2 F\xC3\xA4llen bestanden\n");

        const RunResult csv = RunWith({"--tests", tests, "--csv", file, good});
        EXPECT_EQ(csv.status, 2);
        const auto rows = CsvRows(csv.out);
        // The heading, one row for the unreadable file whatever the number of cases, and one for
        // each of the two cases of good.txt.
        ASSERT_EQ(rows.size(), 4u) << csv.out;
        const auto& row = rows[1];
        ASSERT_EQ(row.size(), 11u) << csv.out;
        EXPECT_EQ(row[0], file);
        EXPECT_EQ(row[4], "nicht lesbar");
        EXPECT_NE(row[5].find(file), std::string::npos) << row[5];
        EXPECT_EQ(rows[2][4], "bestanden");

        const RunResult json = RunWith({"--tests", tests, "--json", file, good});
        EXPECT_EQ(json.status, 2);
        const auto lines = Lines(json.out);
        // One line fewer than the CSV, as JSON has no heading.
        ASSERT_EQ(lines.size(), 3u) << json.out;
        std::string error;
        const auto first = fuzz::ParseStrictJson(lines[0], error);
        ASSERT_TRUE(first) << error << lines[0];
        EXPECT_EQ(first->Member("program")->Text, file);
        EXPECT_EQ(first->Member("result")->Text, "nicht lesbar");
        EXPECT_FALSE(first->Member("passed")->Bool);
        // The JSON holds the same message as the first line on stderr, without the program's name
        // in front.
        EXPECT_EQ(first->Member("error")->Text, Lines(text.err)[0].substr(std::string("quendal-run: ").size()));
        EXPECT_EQ(first->Member("cases")->Text, "2");
    }
}

TEST_F(UnreadableHandins, everyRowNamesTheChecksFindingsAndFirstWarning)
{
    // Line 1 is shadowed by line 2 (a warning), and "b" leads nowhere (a hint).
    const std::string slips = Write("slips.txt", "*s\t0\t0,r\tb\ns\t0\t1,r\tok\n#ok\n");
    const std::string shadowed = msg::FormatAll(msg::CheckShadowed, {"2", "s", "0"});
    const auto rows = CsvRows(RunWith({"--tests", tests, "--csv", slips, good}).out);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].back(), "Erste Warnung");
    // The findings belong to the program, not to a case, so both of its rows repeat them. The
    // count of 2 includes the hint, while the last column gives the warning alone.
    for (size_t i : {1u, 2u}) {
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[8], "Warnung");
        EXPECT_EQ(row[9], "2");
        EXPECT_EQ(row[10], shadowed);
    }
    EXPECT_EQ(rows[3][9], "0");
    EXPECT_EQ(rows[3][10], "");

    std::string error;
    const auto lines = Lines(RunWith({"--tests", tests, "--json", slips, good}).out);
    const auto first = fuzz::ParseStrictJson(lines.at(0), error);
    const auto last = fuzz::ParseStrictJson(lines.at(3), error);
    ASSERT_TRUE(first && last) << error;
    EXPECT_EQ(first->Member("checkFindings")->Text, "2");
    EXPECT_EQ(first->Member("firstWarning")->Text, shadowed);
    EXPECT_EQ(last->Member("checkFindings")->Text, "0");
    // Where the CSV leaves the field empty, JSON has null.
    EXPECT_EQ(last->Member("firstWarning")->Kind, fuzz::TJson::TKind::Null);
}

TEST_F(Reasons, detectLoopsEndsEndlessCasesWithTheirFinding)
{
    // "s" walks right over blanks for ever; "z" halts at once on "1".
    const std::string program = Write("walk.txt", "*s\t_\t_,r\ts\n\t0\t0,r\ts\n\t1\t1,r\tz\n#z\n");
    // The lines with an empty state column count for "s", the state above them; otherwise input 1
    // could not reach "z". Input 0 steps on to the blanks and runs until the limit given here.
    const std::string tests = Write("tests.txt", "Schrittgrenze: 100000\n0\tkein Endzustand\n0\tBand=0\n1\tEndzustand\n");
    const RunResult plain = RunWith({"--tests", tests, program});
    EXPECT_EQ(plain.status, 4);
    EXPECT_NE(plain.out.find("Schrittgrenze erreicht"), std::string::npos) << plain.out;

    const RunResult detected = RunWith({"--tests", tests, "--detect-loops", "--json", program});
    // Still 4, because the second case fails even when the loop is found.
    EXPECT_EQ(detected.status, 4) << detected.err;
    const auto lines = Lines(detected.out);
    ASSERT_EQ(lines.size(), 3u) << detected.out;
    std::string error;
    const auto notEnd = fuzz::ParseStrictJson(lines[0], error);
    const auto tape = fuzz::ParseStrictJson(lines[1], error);
    const auto end = fuzz::ParseStrictJson(lines[2], error);
    ASSERT_TRUE(notEnd && tape && end) << error;
    // A run shown to be endless can never reach an end state, which is just what this case
    // expects.
    EXPECT_TRUE(notEnd->Member("passed")->Bool);
    EXPECT_EQ(notEnd->Member("reason")->Text, "endless");
    EXPECT_TRUE(notEnd->Member("reasonText")->Text.starts_with("l\xC3\xA4uft endlos: ")) << lines[0];
    // An endless run has no final tape to compare.
    EXPECT_FALSE(tape->Member("passed")->Bool);
    EXPECT_TRUE(end->Member("passed")->Bool);

    const RunResult text = RunWith({"--tests", tests, "--detect-loops", program});
    // Expected and found tape read the same here, and the case fails all the same; the reason in
    // brackets is what tells the reader why.
    EXPECT_NE(text.out.find("Fall 2: Eingabe 0, erwartet Band=0, erhalten Band=0 (l\xC3\xA4uft endlos: "),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(program + ": 2 von 3 F\xC3\xA4llen bestanden"), std::string::npos) << text.out;
}

} // namespace
