/*
 * Runs quendal-run in process on a fuzzed program and one to three tapes, and compares its exit
 * status, messages, reports and tape files with what stepping TQuendal directly gives. FuzzRunner
 * splits the input into options and files, then Expect steps one machine per tape to fill a
 * TExpected. The same expectations serve two runs: first the text run, read line by line through
 * TTextReader, then the JSON run, parsed with ParseStrictJson. The input files must be written
 * before the first run, and options.trace may change only once the text output has been checked.
 */
#include "FuzzSupport.h"
#include "StrictJson.h"

#include "HaltReason.h"
#include "QuendalImpl.h"
#include "Runner.h"
#include "RunnerMessages.h"
#include "TextFile.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace fuzz;
namespace fs = std::filesystem;

namespace {

// Keeps a run with --trace at a few milliseconds.
constexpr int64_t MaxSteps = 3000;

enum class TOutcome { Halted, LeftEdge, StepLimit };

// What quendal-run must report for one tape, found by stepping TQuendal itself.
struct TExpected {
    std::string tapeFile;
    // Held by pointer, so moving a TExpected into the vector leaves the machine at its address. It
    // also makes TExpected movable but not copyable.
    std::unique_ptr<TQuendal> machine = std::make_unique<TQuendal>();
    std::vector<std::string> traceLines;
    TOutcome outcome = TOutcome::StepLimit;
    int status = 0;
};

struct TOptions {
    bool json = false, trace = false, tapeOut = false, expectState = false;
    // Zero is a valid limit: Expect then takes no step, and a machine that Reset leaves running
    // ends as StepLimit.
    int64_t maxSteps = 0;
    const char* engine = nullptr; // --engine's value, or none for the default
    std::string expectedState;
    std::vector<std::string> tapeFiles;
    std::string programFile;
};

struct TOutput {
    int status;
    std::string out, err;
};

const char* MoveWord(bool left) { return left ? runmsg::MoveLeft : runmsg::MoveRight; }

std::string TraceLine(const TQuendal& m)
{
    // Compared with the runner's line as a whole, so field order and tabs matter. The position is
    // signed: a move off the left end shows as a negative number.
    return std::to_string(m.Steps) + '\t' + m.State + '\t' + std::to_string(m.Position) + '\t' + m.LastRead +
           '\t' + m.LastWritten + '\t' + MoveWord(m.LastMoveLeft);
}

TLineList FileLines(std::string_view bytes) { return SplitLines(DecodeFileText(bytes)); }

// Builds the model for one tape from the raw bytes, not from the written file, so the result
// doesn't depend on the file reading that the runner uses.
TExpected Expect(const TLineList& program, const std::string& tapeFile, std::string_view tapeBytes,
                 const TOptions& options)
{
    TExpected expected;
    expected.tapeFile = tapeFile;
    TQuendal& m = *expected.machine;
    m.LoadProgram(program);
    m.LoadTape(FileLines(tapeBytes));
    m.Reset();
    while (!m.Halted && m.Steps < options.maxSteps) {
        m.Step();
        // Recorded after the step, so each line shows the state and position that the step led to.
        if (options.trace)
            expected.traceLines.push_back(TraceLine(m));
    }
    // Halted is tested before the limit. With a limit of 5 and a halt in step 5 the outcome is
    // Halted or LeftEdge, not StepLimit. A negative position is what tells a left-edge halt from a
    // normal one.
    expected.outcome = !m.Halted ? TOutcome::StepLimit : m.Position < 0 ? TOutcome::LeftEdge : TOutcome::Halted;
    // The expected state counts only for a normal halt: a tape that ran off the left edge stays at
    // 1 and one that hit the limit stays at 3, whatever state they ended in.
    expected.status = expected.outcome == TOutcome::LeftEdge    ? 1
                      : expected.outcome == TOutcome::StepLimit ? 3
                      : options.expectState && m.State != options.expectedState ? 4
                                                                                  : 0;
    return expected;
}

// Splits at line feeds and demands one after the last line: "a\nb\n" gives two lines, "a\nb" fails
// the check, and an empty text gives no lines and passes.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // After the loop start is just past the last line feed, so anything left over is an unfinished
    // line.
    Check(start == text.size(), "output does not end with a line break", Shown(text.substr(start)));
    return lines;
}

TOutput Run(const TOptions& options, const std::string& tapeOut)
{
    std::vector<std::string> args = {"--max-steps", std::to_string(options.maxSteps)};
    if (options.engine)
        args.insert(args.end(), {"--engine", options.engine});
    if (options.json)
        args.push_back("--json");
    if (options.trace)
        args.push_back("--trace");
    if (options.expectState)
        args.insert(args.end(), {"--expect-state", options.expectedState});
    // An empty tapeOut stands for no --tape-out at all, which the JSON run uses so that it writes
    // no tape files.
    if (!tapeOut.empty())
        args.insert(args.end(), {"--tape-out", tapeOut});
    args.push_back(options.programFile);
    args.insert(args.end(), options.tapeFiles.begin(), options.tapeFiles.end());
    std::ostringstream out, err;
    const int status = RunQuendal(args, out, err);
    return {status, out.str(), err.str()};
}

// A batch reports its highest status, so tapes ending with 1, 4 and 0 must give 4. No tapes would
// give 0.
int ExpectedStatus(const std::vector<TExpected>& expected)
{
    int status = 0;
    for (const TExpected& e : expected)
        status = std::max(status, e.status);
    return status;
}

void CheckStatusAndMessages(const TOutput& output, const std::vector<TExpected>& expected)
{
    CheckEqual(output.status, ExpectedStatus(expected), "exit status");
    const auto leftEdges = std::count_if(expected.begin(), expected.end(),
                                         [](const TExpected& e) { return e.outcome == TOutcome::LeftEdge; });
    const std::vector<std::string> errLines = Lines(output.err);
    // The wording is checked line by line and the number of lines afterwards; together they
    // require one left-edge message per left-edge tape and nothing else on stderr.
    for (const std::string& line : errLines)
        Check(line.find(msg::LeftEdge) != std::string::npos, "unexpected message on stderr", Shown(line));
    CheckEqual(errLines.size(), static_cast<size_t>(leftEdges), "left-edge messages on stderr");
    Check(IsValidUtf8(output.out), "output is not valid UTF-8", Shown(output.out));
}

const char* OutcomeText(TOutcome outcome)
{
    return outcome == TOutcome::Halted     ? runmsg::OutcomeHalted
           : outcome == TOutcome::LeftEdge ? runmsg::OutcomeLeftEdge
                                           : runmsg::OutcomeStepLimit;
}

// The JSON words are literals here, while the text report takes its wording from runmsg. A changed
// word in the JSON output therefore fails the comparison.
const char* OutcomeKey(TOutcome outcome)
{
    return outcome == TOutcome::Halted ? "halted" : outcome == TOutcome::LeftEdge ? "left-edge" : "step-limit";
}

const char* ReasonKey(const TExpected& e)
{
    const TQuendal& m = *e.machine;
    // The order decides: the end state is considered only for a normal halt, and only when the
    // program marked one. Without EndMarked, a State equal to EndState still counts as
    // "no-instruction".
    return e.outcome == TOutcome::StepLimit           ? "step-limit"
           : e.outcome == TOutcome::LeftEdge          ? "left-edge"
           : m.EndMarked && m.State == m.EndState     ? "end-state"
                                                      : "no-instruction";
}

std::string ReasonText(const TExpected& e)
{
    const TQuendal& m = *e.machine;
    // Same order of tests as in ReasonKey; the two must stay in step, or the text and JSON checks
    // would expect different reasons for one tape.
    const THaltReason reason = e.outcome == TOutcome::StepLimit  ? THaltReason::None
                               : e.outcome == TOutcome::LeftEdge ? THaltReason::LeftEdge
                               : m.EndMarked && m.State == m.EndState ? THaltReason::EndState
                                                                 : THaltReason::NoInstruction;
    // None stands for a machine that is still running, which has no halt reason to describe, so
    // the step-limit outcome text takes its place.
    return reason == THaltReason::None ? runmsg::OutcomeStepLimit : HaltReasonText(reason, m.State, m.LastRead);
}

// A cursor over the output lines. Each read moves it forward by one, so the checks must be called
// in the order in which the runner prints, with ExpectEnd last to catch surplus lines.
class TTextReader {
public:
    explicit TTextReader(const std::string& out) : FLines(Lines(out)) {}

    const std::string& Next(std::string_view what)
    {
        // The index below relies on this check not returning when it fails.
        Check(FAt < FLines.size(), "text output ends early", what);
        return FLines[FAt++];
    }
    void Expect(const std::string& line, std::string_view what) { CheckEqual(Next(what), line, what); }
    void ExpectEnd() { CheckEqual(FAt, FLines.size(), "lines in the text output"); }

    // The labelled lines up to "Band:"; labels added later are passed over.
    void Report(const TExpected& e)
    {
        const TQuendal& m = *e.machine;
        const std::vector<std::pair<const char*, std::string>> fields = {
            {runmsg::LabelOutcome, OutcomeText(e.outcome)},  {runmsg::LabelState, m.State},
            {runmsg::LabelPosition, std::to_string(m.Position)}, {runmsg::LabelSteps, std::to_string(m.Steps)},
            {runmsg::LabelRead, m.LastRead},                 {runmsg::LabelWritten, m.LastWritten},
            {runmsg::LabelMove, MoveWord(m.LastMoveLeft)}, {runmsg::LabelReason, ReasonText(e)}};
        size_t seen = 0;
        // Reads up to and including the tape label, leaving the cursor on the first cell. If that
        // label never comes, Next fails at the end of the output.
        for (std::string line = Next("report"); line != runmsg::LabelTape; line = Next("report")) {
            for (const auto& [label, value] : fields) {
                // The space belongs to the match, so a line whose longer label merely begins with
                // this one is not taken for it.
                if (line.starts_with(std::string(label) + ' ')) {
                    CheckEqual(line.substr(std::string_view(label).size() + 1), value, label);
                    ++seen;
                }
            }
        }
        // The fields may come in any order. A missing line makes the count too low and a repeated
        // one makes it too high.
        CheckEqual(seen, fields.size(), "labelled lines in the text report");
        // Cells are taken by number, not by content, so an empty cell or one that looks like a
        // label is still compared as a cell.
        for (size_t i = 0; i < m.Tape.size(); ++i)
            Expect(m.Tape[i], "text report cell " + std::to_string(i));
    }

private:
    std::vector<std::string> FLines;
    size_t FAt = 0;
};

void CheckTextRun(const TOutput& output, const std::vector<TExpected>& expected, bool trace)
{
    CheckStatusAndMessages(output, expected);
    TTextReader text(output.out);
    for (size_t i = 0; i < expected.size(); ++i) {
        const TExpected& e = expected[i];
        // A single result has no file header. With several, each has one, and an empty line
        // separates it from the result before.
        if (expected.size() > 1) {
            if (i > 0)
                text.Expect("", "empty line between results");
            text.Expect(std::string(runmsg::LabelFile) + ' ' + e.tapeFile, "result header");
        }
        if (trace) {
            // Only the presence of the header's text is checked, not its wording. It is expected
            // even with a limit of 0, where the report follows at once.
            Check(!text.Next("trace header").empty(), "empty trace header");
            for (size_t step = 0; step < e.traceLines.size(); ++step)
                text.Expect(e.traceLines[step], "trace line " + std::to_string(step + 1));
        }
        text.Report(e);
    }
    text.ExpectEnd();
}

const TJson& Member(const TJson& object, std::string_view key, TJson::TKind kind)
{
    const TJson* value = object.Member(key);
    // This must come before the kind check, which dereferences the pointer. The reference returned
    // points into object and lives only as long as it does.
    Check(value != nullptr, "JSON key missing", key);
    Check(value->Kind == kind, "JSON key of the wrong type", key);
    return *value;
}

void CheckString(const TJson& object, std::string_view key, const std::string& expected)
{
    CheckEqual(Member(object, key, TJson::TKind::String).Text, expected, key);
}

void CheckNumber(const TJson& object, std::string_view key, int64_t expected)
{
    // Compares the literal as written, so 5.0 or 5e0 does not pass for 5, and large values lose
    // nothing in a conversion to floating point.
    CheckEqual(Member(object, key, TJson::TKind::Number).Text, std::to_string(expected), key);
}

void CheckBool(const TJson& object, std::string_view key, bool expected)
{
    CheckEqual(Member(object, key, TJson::TKind::Bool).Bool, expected, key);
}

// Requires the listed keys with exact values and passes over others. Order matters only for
// "file", which must come first in a batch.
void CheckJsonReport(const TJson& report, const TExpected& e, bool several)
{
    Check(report.Kind == TJson::TKind::Object, "a JSON line is no object");
    const TQuendal& m = *e.machine;
    if (several) {
        Check(!report.Keys.empty() && report.Keys.front() == "file", "a batch result starts with its file");
        CheckString(report, "file", e.tapeFile);
    }
    CheckString(report, "outcome", OutcomeKey(e.outcome));
    CheckString(report, "State", m.State);
    CheckNumber(report, "Position", m.Position);
    CheckNumber(report, "Steps", m.Steps);
    CheckString(report, "LastRead", m.LastRead);
    CheckString(report, "LastWritten", m.LastWritten);
    CheckBool(report, "LastMoveLeft", m.LastMoveLeft);
    CheckBool(report, "Halted", m.Halted);
    CheckString(report, "StartState", m.StartState);
    CheckString(report, "EndState", m.EndState);
    CheckNumber(report, "Line", m.LastLine);
    CheckString(report, "Reason", ReasonKey(e));
    const TJson& tape = Member(report, "Tape", TJson::TKind::Array);
    // The sizes must agree before the loop, which indexes tape.Items by the machine's cell count.
    CheckEqual(tape.Items.size(), m.Tape.size(), "cells in the JSON tape");
    for (size_t i = 0; i < m.Tape.size(); ++i) {
        Check(tape.Items[i].Kind == TJson::TKind::String, "a JSON cell is no string");
        CheckEqual(tape.Items[i].Text, m.Tape[i], "JSON cell " + std::to_string(i));
    }
}

void CheckJsonRun(const TOutput& output, const std::vector<TExpected>& expected)
{
    CheckStatusAndMessages(output, expected);
    const std::vector<std::string> lines = Lines(output.out);
    // One line per tape, in the order of the command line; this equality also keeps lines[i] in
    // range below.
    CheckEqual(lines.size(), expected.size(), "JSON lines");
    for (size_t i = 0; i < expected.size(); ++i) {
        std::string error;
        const auto report = ParseStrictJson(lines[i], error);
        Check(report.has_value(), "invalid JSON", error, Shown(lines[i]));
        CheckJsonReport(*report, expected[i], expected.size() > 1);
    }
}

void CheckTapeFiles(const std::string& pattern, const std::vector<TExpected>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        std::string path = pattern;
        // The number counts from 1: for the second tape "out-{}.txt" becomes "out-2.txt". A single
        // tape's name has no placeholder and is used as it is.
        if (const auto at = path.find("{}"); at != std::string::npos)
            path.replace(at, 2, std::to_string(i + 1));
        Check(ReadTextFileLines(path) == expected[i].machine->Tape, "the tape file does not read back as the cells",
              path);
    }
}

} // namespace

// Input: flags, the step limit (two bytes), then NUL-ended sections: program,
// each tape, the state for --expect-state.
int FuzzRunner(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    // Bits 0 to 3 are switches, bits 4 and 5 the number of tapes, bits 6 and 7 the engine. For
    // example 0xB5 sets trace and expectState, asks for three tapes and picks "macro".
    const uint8_t flags = input.Byte();
    TOptions options;
    options.trace = flags & 1;
    options.tapeOut = flags & 2;
    options.expectState = flags & 4;
    const bool jsonWithTrace = flags & 8; // a usage error
    // Both 0 and 1 give one tape, so at least one is always run.
    const size_t tapes = std::max(1, flags >> 4 & 3);
    // The remainder lies between 0 and MaxSteps inclusive: 3000 stays 3000 and 3001 becomes 0.
    options.maxSteps = input.Word() % (MaxSteps + 1);
    static constexpr const char* Engines[] = {nullptr, "step", "macro", "auto"};
    options.engine = Engines[flags >> 6];

    const fs::path& folder = ScratchFolder();
    options.programFile = (folder / "program.txt").string();
    // Sections are consumed in order, so the program must be taken before the tapes and the
    // expected state last; another order would change what a saved input means.
    const std::string_view programBytes = input.Section();
    WriteFile(options.programFile, programBytes);
    std::vector<std::string_view> tapeBytes;
    for (size_t i = 1; i <= tapes; ++i) {
        options.tapeFiles.push_back((folder / ("tape-" + std::to_string(i) + ".txt")).string());
        tapeBytes.push_back(input.Section());
        WriteFile(options.tapeFiles.back(), tapeBytes.back());
    }
    options.expectedState = input.Section();

    // From the bytes: the text file target checks that files read the same.
    const TLineList program = FileLines(programBytes);
    std::vector<TExpected> expected;
    for (size_t i = 0; i < tapes; ++i)
        expected.push_back(Expect(program, options.tapeFiles[i], tapeBytes[i], options));

    const std::string tapeOut = (folder / (tapes > 1 ? "out-{}.txt" : "out.txt")).string();
    for (size_t i = 1; i <= tapes; ++i) // a file left by an earlier input must not pass for this one's
        fs::remove(folder / ("out-" + std::to_string(i) + ".txt"));
    fs::remove(folder / "out.txt");
    const TOutput text = Run(options, options.tapeOut ? tapeOut : "");
    CheckTextRun(text, expected, options.trace);
    if (options.tapeOut)
        CheckTapeFiles(tapeOut, expected);

    options.json = true;
    // From here the flag no longer matches expected[i].traceLines, which is why the text run is
    // checked first. The rest of the expectations holds for both runs.
    options.trace = jsonWithTrace;
    const TOutput json = Run(options, "");
    if (jsonWithTrace) {
        // The usage error replaces every result, so the status is 2 whatever the tapes would have
        // given.
        CheckEqual(json.status, 2, "exit status of --json with --trace");
        Check(json.out.empty() && !json.err.empty(), "a usage error prints only a message on stderr");
    } else {
        CheckJsonRun(json, expected);
    }
    return 0;
}
