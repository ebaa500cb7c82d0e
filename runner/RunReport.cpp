/*
 * Turns a stopped machine into its final report, either labelled text lines or one JSON object on
 * a line, and into an exit code. The outcome is worked out first and handed to the report writers,
 * which go back to the machine for the finer reason of the halt. Both formats send the tape
 * through WriteCells and differ there just in how a cell is rendered and separated. Nothing is
 * kept between calls, and no stream state is checked here: the caller does that after flushing.
 */
#include "RunReport.h"

#include "CellText.h"
#include "HaltReason.h"
#include "JsonText.h"
#include "RunnerMessages.h"
#include "TextFile.h"

#include <sstream>
#include <string_view>
#include <vector>

namespace {

const char* MoveWord(bool left) { return left ? runmsg::MoveLeft : runmsg::MoveRight; }

// Serves both the outcome line and the reason line, so the two name the same program line.
std::string BreakpointText(const TFastMachine& machine)
{
    return runmsg::Format(runmsg::StopBreakpointReached, std::to_string(machine.LastLine()));
}

// An interrupted run that has not halted arrives here as StepLimit and gets the step limit text;
// only the reason line tells the two apart.
std::string OutcomeText(const TFastMachine& machine, TRunOutcome outcome)
{
    switch (outcome) {
    case TRunOutcome::Breakpoint:
        return BreakpointText(machine);
    case TRunOutcome::Halted:
        return runmsg::OutcomeHalted;
    case TRunOutcome::LeftEdge:
        return runmsg::OutcomeLeftEdge;
    case TRunOutcome::Endless:
        return runmsg::OutcomeEndless;
    default:
        return runmsg::OutcomeStepLimit;
    }
}

// These keys are literals and not runmsg texts, so rewording or translating a message leaves the
// JSON format as it is.
const char* OutcomeKey(TRunOutcome outcome)
{
    switch (outcome) {
    case TRunOutcome::Halted:
        return "halted";
    case TRunOutcome::LeftEdge:
        return "left-edge";
    case TRunOutcome::Breakpoint:
        return "breakpoint";
    case TRunOutcome::Endless:
        return "endless";
    default:
        return "step-limit";
    }
}

THaltReason MachineHaltReason(const TFastMachine& machine)
{
    return HaltReasonOf(machine.Halted(), machine.Position(), machine.State(), machine.EndState(), machine.EndMarked());
}

// The order of the tests matters. Breakpoint and Endless are known only from the outcome, so they
// are settled before the machine is asked. A halt reason then wins over interrupted: a machine
// that halted just as the user stopped it still reports why it halted.
std::string ReasonText(const TFastMachine& machine, TRunOutcome outcome, bool interrupted, const std::string& endless)
{
    if (outcome == TRunOutcome::Breakpoint)
        return BreakpointText(machine);
    if (outcome == TRunOutcome::Endless)
        return runmsg::Format(runmsg::ReasonEndless, endless);
    const THaltReason reason = MachineHaltReason(machine);
    if (reason == THaltReason::None)
        return interrupted ? runmsg::ReasonInterrupted : runmsg::OutcomeStepLimit;
    return HaltReasonText(reason, machine.State(), machine.LastRead());
}

// Follows the same order as ReasonText, so a new reason has to be added to both. It is finer than
// OutcomeKey: an outcome of "halted" can come with the reason "end-state" or "no-instruction".
const char* ReasonKey(const TFastMachine& machine, TRunOutcome outcome, bool interrupted)
{
    if (outcome == TRunOutcome::Breakpoint)
        return "breakpoint";
    if (outcome == TRunOutcome::Endless)
        return "endless";
    switch (MachineHaltReason(machine)) {
    case THaltReason::EndState:
        return "end-state";
    case THaltReason::NoInstruction:
        return "no-instruction";
    case THaltReason::LeftEdge:
        return "left-edge";
    default:
        return interrupted ? "interrupted" : "step-limit";
    }
}

// Writes its own leading comma, so it cannot write the first member of an object. The key is not
// escaped and must hold no quotes or backslashes.
void WriteJsonField(std::ostream& out, const char* key, const std::string& value)
{
    out << ",\"" << key << "\":";
    WriteJsonString(out, value);
}

// Writes every cell as its symbol's text, rendered once per symbol, through a
// large buffer: a tape of millions of cells costs one append per cell, a run of
// equal blocks in the engine's tape a few copies.
template <typename Render>
void WriteCells(std::ostream& out, const TFastMachine& machine, const TEngine* engine, std::string_view separator,
                Render&& render)
{
    // Indexed by symbol number, so a cell's value leads straight to its text, separator included.
    std::vector<std::string> texts(machine.SymbolCount()), firstTexts;
    for (uint32_t symbol = 0; symbol < texts.size(); ++symbol)
        texts[symbol] = std::string(separator) + render(machine.SymbolName(symbol));
    // The first cell must have no separator before it. With "," and the cells a and b, texts holds
    // ,"a" and ,"b" while firstTexts holds "a" and "b", which gives "a","b". Without a separator
    // both would be equal, so firstTexts stays empty.
    if (!separator.empty())
        for (const std::string& text : texts)
            firstTexts.push_back(text.substr(separator.size()));
    // The callback reports success even when the write fails; the failure stays in the stream's
    // own state, where the caller finds it.
    TCellText text(std::move(texts), std::move(firstTexts), size_t(1) << 20, [&](std::string_view piece) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return true;
    });
    // A run is a block of cells and how often it repeats: 2 cells with repeat 1000 stand for 2000
    // cells of tape.
    ForEachTapeRun(machine, engine, [&](const uint32_t* cells, int cellCount, int64_t repeat) {
        text.Add(cells, cellCount, repeat);
    });
    // Hands over what is still in the buffer; without it the end of the tape would be missing.
    text.Finish();
}

} // namespace

// Halting is tested before the breakpoint, so a breakpoint step that also halts counts as a halt.
// A halted machine at position -1 has left the tape. Endless is never returned, as such a machine
// has not halted; the caller sets it from the run's own result.
TRunOutcome OutcomeOf(const TFastMachine& machine, bool atBreakpoint)
{
    if (!machine.Halted())
        return atBreakpoint ? TRunOutcome::Breakpoint : TRunOutcome::StepLimit;
    return machine.Position() < 0 ? TRunOutcome::LeftEdge : TRunOutcome::Halted;
}

// StepLimit and Breakpoint share status 3. A batch returns the largest status of its tapes, so the
// numbers also rank the outcomes: tapes ending in 0, 3 and 1 give 3.
int ExitCodeOf(TRunOutcome outcome)
{
    switch (outcome) {
    case TRunOutcome::Halted:
        return 0;
    case TRunOutcome::LeftEdge:
        return 1;
    case TRunOutcome::Endless:
        return 7;
    default:
        return 3;
    }
}

void WriteError(std::ostream& err, const std::string& message)
{
    err << runmsg::ErrorPrefix << message << '\n';
}

void WriteFileHeader(std::ostream& out, const std::string& tapeFile)
{
    out << runmsg::LabelFile << ' ' << tapeFile << '\n';
}

void WriteTraceHeader(std::ostream& out)
{
    out << runmsg::TraceHeader << '\n';
}

void WriteTextReport(std::ostream& out, const TFastMachine& machine, TRunOutcome outcome, bool interrupted,
                     const TEngine* engine, const std::string& endless, const std::string& proof)
{
    out << runmsg::LabelOutcome << ' ' << OutcomeText(machine, outcome) << '\n'
        << runmsg::LabelState << ' ' << machine.State() << '\n'
        << runmsg::LabelPosition << ' ' << machine.Position() << '\n'
        << runmsg::LabelSteps << ' ' << machine.Steps() << '\n'
        << runmsg::LabelRead << ' ' << machine.LastRead() << '\n'
        << runmsg::LabelWritten << ' ' << machine.LastWritten() << '\n'
        << runmsg::LabelMove << ' ' << MoveWord(machine.LastMoveLeft()) << '\n'
        << runmsg::LabelReason << ' ' << ReasonText(machine, outcome, interrupted, endless) << '\n';
    if (outcome == TRunOutcome::Endless && !proof.empty())
        out << runmsg::LabelProof << ' ' << proof << '\n';
    out << runmsg::LabelTape << '\n';
    // Each cell brings its own line end, so the separator is empty and the last cell's line is
    // closed too.
    WriteCells(out, machine, engine, {}, [](const std::string& cell) { return cell + '\n'; });
}

void WriteJsonReport(std::ostream& out, const TFastMachine& machine, TRunOutcome outcome,
                     const std::string* tapeFile, bool interrupted, const TEngine* engine,
                     const std::string& endless, const std::string& proof)
{
    out << '{';
    if (tapeFile) {
        out << "\"file\":";
        // A file's name is bytes; JSON needs UTF-8, so it is read as its contents would be.
        WriteJsonString(out, BytesToUtf8(*tapeFile));
        // The "outcome" key below is written without a comma, as it comes first when no file name
        // is given.
        out << ',';
    }
    out << "\"outcome\":\"" << OutcomeKey(outcome) << '"';
    WriteJsonField(out, "State", machine.State());
    out << ",\"Position\":" << machine.Position() << ",\"Steps\":" << machine.Steps();
    WriteJsonField(out, "LastRead", machine.LastRead());
    WriteJsonField(out, "LastWritten", machine.LastWritten());
    out << ",\"LastMoveLeft\":" << (machine.LastMoveLeft() ? "true" : "false")
        << ",\"Halted\":" << (machine.Halted() ? "true" : "false");
    WriteJsonField(out, "StartState", machine.StartState());
    WriteJsonField(out, "EndState", machine.EndState());
    out << ",\"Tape\":[";
    // Runs once per symbol and not per cell, so the string stream made here costs little even on a
    // long tape.
    WriteCells(out, machine, engine, ",", [](const std::string& cell) {
        std::ostringstream text;
        WriteJsonString(text, cell);
        return text.str();
    });
    out << "],\"Reason\":\"" << ReasonKey(machine, outcome, interrupted) << '"';
    // "Finding" and "Proof" are left out, not written empty, when they do not apply, so a reader
    // must treat both as optional.
    if (outcome == TRunOutcome::Endless)
        WriteJsonField(out, "Finding", endless);
    if (outcome == TRunOutcome::Endless && !proof.empty())
        WriteJsonField(out, "Proof", proof);
    out << ",\"Line\":" << machine.LastLine() << "}\n";
}

// A run without an engine has no rules and writes nothing. With json the objects follow the report
// on lines of their own and are not members of it.
void WriteRulesUsed(std::ostream& out, const TEngine* engine, bool json)
{
    if (!engine)
        return;
    for (const TEngine::TRuleUse& rule : engine->RulesUsed()) {
        if (!json) {
            out << runmsg::FormatAll(runmsg::RuleUsed, {rule.Rule, std::to_string(rule.Applications)}) << '\n';
            continue;
        }
        out << "{\"Rule\":";
        WriteJsonString(out, rule.Rule);
        out << ",\"Applications\":" << rule.Applications << "}\n";
    }
}
