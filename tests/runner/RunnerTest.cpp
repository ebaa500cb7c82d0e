/*
 * Checks the command line end to end: most tests write a program and a tape into the scratch
 * directory, call RunWith and compare the status and the texts, whole or in fragments. The
 * statuses expected here are 0 for a run that ended normally, 1 for leaving the tape on the left,
 * 2 for bad usage or unreadable files, 3 for the step limit and 7 for a proven loop. The last test
 * starts the built executable through a shell instead, to see that the statuses also reach the
 * process's exit status.
 */
#include "QuendalVersion.h"
#include "RunnerFixture.h"
#include "TextFile.h"

#include <cstdlib>
#include <regex>
#include <sys/wait.h>

namespace {

// Quotes as --json writes them; the texts here hold no other character it escapes.
std::string JsonEscaped(std::string text)
{
    // The step of 2 passes over the inserted backslash and the quote behind it. A step of 1 would
    // find the same quote again and never end.
    for (size_t at = 0; (at = text.find('"', at)) != std::string::npos; at += 2)
        text.insert(at, "\\");
    return text;
}

TEST_F(Runner, sampleRunPrintsTheStatusAndTheFinalTape)
{
    const RunResult run = RunWith({SampleProgram, SampleTape});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Ergebnis: Programm beendet\n"
                       "Zustand: 2\n"
                       "Position: 10\n"
                       "Schritte: 11\n"
                       "gelesen: 0\n"
                       "geschrieben: 0\n"
                       "Bewegung: rechts\n"
                       "Grund: Endzustand erreicht\n"
                       "Band:\n"
                       "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n0\n0\n1\n0\n");
}

TEST_F(Runner, jsonIsOneObjectWithEveryField)
{
    const RunResult run = RunWith({"--json", SampleProgram, SampleTape});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "{\"outcome\":\"halted\",\"State\":\"2\",\"Position\":10,\"Steps\":11,"
                       "\"LastRead\":\"0\",\"LastWritten\":\"0\",\"LastMoveLeft\":false,\"Halted\":true,"
                       "\"StartState\":\"1\",\"EndState\":\"2\",\"Tape\":[\"0\",\"0\",\"0\",\"0\",\"0\",\"0\","
                       "\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\",\"0\",\"0\",\"1\",\"0\"],"
                       "\"Reason\":\"end-state\",\"Line\":9}\n");
}

TEST_F(Runner, jsonEscapesStrings)
{
    const std::string program = Write("p.txt", "*q\"\\\ta\t\xC3\xA4,l\tz\n");
    const std::string tape = Write("t.txt", "a\n");
    const RunResult run = RunWith({"--json", program, tape});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\"outcome\":\"left-edge\""), std::string::npos);
    // In the output the name reads q\"\\, with one backslash before the quote and one before the
    // backslash. The ä on the tape stays as its two UTF-8 bytes.
    EXPECT_NE(run.out.find("\"StartState\":\"q\\\"\\\\\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Tape\":[\"\xC3\xA4\"]"), std::string::npos);
    EXPECT_NE(run.out.find("\"Position\":-1"), std::string::npos);
    EXPECT_EQ(run.err, "quendal-run: FEHLER: Band wurde nach links verlassen!\n");
}

TEST_F(Runner, traceWritesOneLinePerStepBeforeTheResult)
{
    const RunResult run = RunWith({"--trace", SampleProgram, SampleTape});
    std::istringstream lines(run.out);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    // A header and 11 steps put the result at index 12. The assertion ends the test before the
    // fixed indexes below could reach past the end.
    ASSERT_GT(all.size(), 13u);
    EXPECT_EQ(all[0], "Schritte\tZustand\tPosition\tgelesen\tgeschrieben\tBewegung");
    EXPECT_EQ(all[1], "1\t1\t1\t1\t0\trechts");
    EXPECT_EQ(all[10], "10\t2\t10\t0\t0\trechts");
    // After step 10 the machine is already in the end state 2. Step 11 changes neither state nor
    // position, yet it is counted and traced.
    EXPECT_EQ(all[11], "11\t2\t10\t0\t0\trechts");
    EXPECT_EQ(all[12], "Ergebnis: Programm beendet");
}

TEST_F(Runner, stepLimitStopsARunawayMachine)
{
    // The only rule reads an empty cell, writes an empty cell, moves right and stays in r. On an
    // empty tape it applies for ever, so the steps made equal the limit.
    const std::string program = Write("right.txt", "*r\t\t,r\tr\n");
    const std::string tape = Write("empty.txt", "");
    // A limit of 0 means no step at all, not a run without limit.
    for (const auto& [limit, steps] : {std::pair{"0", "0"}, {"5", "5"}, {"1000", "1000"}}) {
        const RunResult run = RunWith({"--json", "--max-steps", limit, program, tape});
        EXPECT_EQ(run.status, 3) << limit;
        EXPECT_NE(run.out.find("\"outcome\":\"step-limit\""), std::string::npos);
        // The comma closes the number, so a 5 is not found at the start of a 50.
        EXPECT_NE(run.out.find(std::string("\"Steps\":") + steps + ","), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\"Halted\":false"), std::string::npos);
    }
}

// Walks right to the x, then bounces in front of it from step 4 on; the
// checkpoints at steps 0, 1, 3, 7, ... see the cycle again at step 9.
TEST_F(Runner, detectLoopsStopsAProvenLoopAsSteppingStandsThereWithExitSeven)
{
    // Step 3 brings s onto the x in cell 3, step 4 leads to b on cell 2 and step 5 to c on cell 3;
    // from there b and c alternate. Steps 7 and 9 both have c on cell 3, hence a cycle of 2 steps
    // from step 7.
    const std::string program = Write("bounce.txt", "*s\t0\t0,r\ts\ns\tx\tx,l\tb\nb\t0\t0,r\tc\nc\tx\tx,l\tb\n");
    const std::string tape = Write("t.txt", "0\n0\n0\nx\n0\n");
    const std::string stepped = (dir / "stepped.txt").string(), detected = (dir / "detected.txt").string();
    // The loop is noticed at step 9, so a run limited to 9 steps stands at the same place with the
    // same tape. Its output is the template for the expected one, and only the result, the reason
    // and the proof line are changed.
    const RunResult plain = RunWith({"--max-steps", "9", "--tape-out", stepped, program, tape});
    ASSERT_EQ(plain.status, 3);
    const std::string finding = "Zyklus von 2 Schritten ab Schritt 7";
    const std::string proof = "Zustand \"c\" auf Zelle 3, Zellen 2 bis 3 [0x]: nach 2 Schritten wieder genau so";
    for (const char* engine : {"auto", "step", "rules"}) {
        SCOPED_TRACE(engine);
        const RunResult run = RunWith({"--detect-loops", "--engine", engine, "--tape-out", detected, program, tape});
        EXPECT_EQ(run.status, 7);
        EXPECT_EQ(run.err, "");
        std::string expected = plain.out;
        // Each find takes the first match still there: this line changes the result, and only then
        // does the next one reach the reason. "Schrittgrenze erreicht" is 22 characters long.
        expected.replace(expected.find("Schrittgrenze erreicht"), 22, "l\xC3\xA4uft endlos");
        expected.replace(expected.find("Schrittgrenze erreicht"), 22, "l\xC3\xA4uft endlos: " + finding);
        expected.insert(expected.find("Band:\n"), "Beweis: " + proof + '\n');
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(ReadTextFileLines(detected), ReadTextFileLines(stepped));

        const RunResult json = RunWith({"--json", "--detect-loops", "--engine", engine, program, tape});
        const RunResult jsonPlain = RunWith({"--json", "--max-steps", "9", program, tape});
        EXPECT_EQ(json.status, 7);
        std::string expectedJson = jsonPlain.out;
        // The same order as in the text: the outcome first, then the reason. The 12 characters
        // include the quotes around step-limit. The proof has quotes around the state's name and
        // must be escaped; the finding has none.
        expectedJson.replace(expectedJson.find("\"step-limit\""), 12, "\"endless\"");
        expectedJson.replace(expectedJson.find("\"step-limit\""), 12, "\"endless\",\"Finding\":\"" + finding + "\",\"Proof\":\"" +
                                                                                   JsonEscaped(proof) + '"');
        EXPECT_EQ(json.out, expectedJson);
    }
    // Without the option the same machine runs into the step limit as ever.
    const RunResult limited = RunWith({"--json", "--max-steps", "1000", program, tape});
    EXPECT_EQ(limited.status, 3);
    EXPECT_NE(limited.out.find("\"Steps\":1000,"), std::string::npos) << limited.out;
    // Line follows directly after Reason, so no Finding or Proof stands between them.
    EXPECT_NE(limited.out.find("\"Reason\":\"step-limit\",\"Line\":"), std::string::npos) << limited.out;
}

// A bouncer: right over its 1s, one more at the end, back to the $. One rule, proven once, does nearly all of it.
TEST_F(Runner, rulesListsEveryRuleProvenWithHowOftenItWasApplied)
{
    const std::string program =
        Write("bouncer.txt", "*a\t$\t$,r\ta\na\t1\t1,r\ta\na\t_\t1,l\tb\nb\t1\t1,l\tb\nb\t$\t$,r\ta\n");
    const std::string tape = Write("t.txt", "$\n_\n");
    // The step count follows from one bounce: b on the $ takes 1 step to the right, n steps over
    // the 1s, 1 to write the new 1 and turn, and n back to the $. That makes 2n+2, or 8 steps for
    // n = 3.
    const std::string rule = "[$] <b [1]^n [_]^\xE2\x88\x9E \xE2\x86\x92 [$] <b [1]^(n+1) [_]^\xE2\x88\x9E in 2n+2 Schritten, "
                             "f\xC3\xBCr n \xE2\x89\xA5 1";
    const RunResult run = RunWith({"--rules", "--engine", "rules", "--max-steps", "10000000", program, tape});
    EXPECT_EQ(run.status, 3);
    // After the 2 steps that write the first 1, the bounces for n = 1 to N take N²+3N steps
    // together. So 3160 whole bounces (9,995,080 steps) fit into the limit, and the rule's 3157
    // applications cover nearly all of them.
    const std::string last = "Regel: " + rule + "; 3157-mal angewandt\n";
    ASSERT_GE(run.out.size(), last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last) << run.out.substr(run.out.size() - 300);

    const RunResult json = RunWith({"--json", "--rules", "--engine", "rules", "--max-steps", "10000000", program, tape});
    // The newlines on both sides require the rule to be an object on a line of its own, apart from
    // the result.
    EXPECT_NE(json.out.find("\n{\"Rule\":\"" + JsonEscaped(rule) + "\",\"Applications\":3157}\n"), std::string::npos);

    // Found endless, the rule is the proof.
    const RunResult endless = RunWith({"--detect-loops", "--engine", "rules", program, tape});
    EXPECT_EQ(endless.status, 7);
    // The same bounce, taken up just after the turn at the right end: n steps back to the $, 1
    // onto the 1s, n+1 over them and 1 to write and turn, 2n+3 in all.
    EXPECT_NE(endless.out.find("\nBeweis: [$] [1]^n <b [1] [_]^\xE2\x88\x9E \xE2\x86\x92 [$] [1]^(n+1) <b [1] "
                               "[_]^\xE2\x88\x9E in 2n+3 Schritten, f\xC3\xBCr n \xE2\x89\xA5 1\n"),
              std::string::npos)
        << endless.out.substr(0, 400);
}

TEST_F(Runner, tapeOutWritesALoadableTapeFile)
{
    // The x becomes an empty cell and the ä an ö. There is no rule for B, so the run ends there
    // with status 0 and B stays.
    const std::string program = Write("p.txt", "*s\tx\t,r\ts\ns\t\xC3\xA4\t\xC3\xB6,r\ts\n");
    const std::string tape = Write("t.txt", "x\n\xC3\xA4\nB\n");
    const std::string out = (dir / "out.txt").string();
    const RunResult run = RunWith({"--tape-out", out, program, tape});
    EXPECT_EQ(run.status, 0);

    std::ifstream file(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    // The empty cell still takes up a line of its own; without it the ö and the B would load one
    // cell too far left.
    EXPECT_EQ(bytes, "\r\n\xC3\xB6\r\nB\r\n");
    EXPECT_EQ(ReadTextFileLines(out), TLineList({"", "\xC3\xB6", "B"}));

    // The first cell is now empty and s has no rule for that, so this run leaves the tape as it
    // was loaded and shows whether the file kept every cell.
    const RunResult again = RunWith({"--json", program, out});
    EXPECT_NE(again.out.find("\"Tape\":[\"\",\"\xC3\xB6\",\"B\"]"), std::string::npos) << again.out;
}

TEST_F(Runner, badUsageAndUnreadableFilesExitWithTwoAndPrintNothing)
{
    const std::string missing = (dir / "missing.txt").string();
    // Among the limits, 9223372036854775808 is one more than the largest signed 64-bit number and
    // has to be refused, not wrapped round.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "Es fehlen Dateien"},
        {{SampleProgram}, "Es fehlen Dateien"},
        {{"--tape-out", (dir / "out.txt").string(), SampleProgram, SampleTape, SampleTape}, "{}"},
        {{"--expect-state"}, "braucht einen Wert"},
        {{missing, SampleTape}, "kann nicht ge\xC3\xB6" "ffnet werden"},
        {{SampleProgram, dir.string()}, "ist ein Ordner"},
        {{"--max-steps", "-1", SampleProgram, SampleTape}, "Schrittgrenze \"-1\""},
        {{"--max-steps", "abc", SampleProgram, SampleTape}, "Schrittgrenze \"abc\""},
        {{"--max-steps", "9223372036854775808", SampleProgram, SampleTape}, "Schrittgrenze"},
        {{"--max-steps"}, "braucht einen Wert"},
        {{"--engine", "fast", SampleProgram, SampleTape}, "Verfahren \"fast\""},
        {{"--engine"}, "braucht einen Wert"},
        {{"--trace", "--json", SampleProgram, SampleTape}, "nicht zusammen"},
        {{"--trace", "--detect-loops", SampleProgram, SampleTape}, "--trace und --detect-loops"},
        {{"--tests", SampleTape, "--engine", "step", SampleProgram}, "--tests nimmt nur"},
        {{"--xlsx", "out.xlsx", SampleProgram, SampleTape}, "--xlsx gibt es nur mit --tests"},
        {{"--tests", SampleTape, "--xlsx=", SampleProgram}, "--xlsx braucht einen Dateinamen"},
        {{"--fast", SampleProgram, SampleTape}, "Unbekannte Option \"--fast\""},
        {{"--tape-out", "", SampleProgram, SampleTape}, "--tape-out braucht einen Dateinamen"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunWith(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(Runner, helpIsGerman)
{
    const RunResult run = RunWith({"--help"});
    EXPECT_EQ(run.status, 0);
    // With position 0, rfind can match only at the very start, so this asks whether the text
    // begins with these words.
    EXPECT_EQ(run.out.rfind("Aufruf: quendal-run", 0), 0u);
    EXPECT_NE(run.out.find("--max-steps"), std::string::npos);
}

TEST_F(Runner, versionPrintsOneLineAndRunsNothing)
{
    for (const auto& args : {std::vector<std::string>{"--version"}, {"--version", SampleProgram, SampleTape}}) {
        const RunResult run = RunWith(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, std::string("quendal-run ") + QuendalVersion + "\n");
    }
    // regex_match must cover the whole string, so 1.2 fails, and so does 1.2.3 with anything after
    // it.
    EXPECT_TRUE(std::regex_match(QuendalVersion, std::regex(R"(\d+\.\d+\.\d+)"))) << QuendalVersion;
}

TEST_F(Runner, executableReportsThroughItsExitStatus)
{
    const std::string out = (dir / "stdout.txt").string();
    const auto status = [&](const std::string& args) {
        // The output goes to a file that the test reads back, and the error text is dropped. The
        // shell splits this line at blanks, so the paths must hold none.
        const std::string command = std::string(QUENDAL_RUN_PATH) + " " + args + " >" + out + " 2>/dev/null";
        const int raw = std::system(command.c_str());
        // system returns a wait status from which the exit code has to be extracted. A process
        // ended by a signal gives -1, which no expectation below equals.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status("--json " + SampleProgram + " " + SampleTape), 0);
    // Read before the next call of status, which empties the same file.
    std::ifstream file(out);
    std::string json;
    std::getline(file, json);
    EXPECT_EQ(json.rfind("{\"outcome\":\"halted\"", 0), 0u);
    EXPECT_EQ(status("--max-steps 3 " + SampleProgram + " " + SampleTape), 3);
    EXPECT_EQ(status("--nonsense"), 2);
}

} // namespace
