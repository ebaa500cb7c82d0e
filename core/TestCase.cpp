/*
 * Runs test cases on a program and judges how each run ended. TTestProgram checks and loads the
 * program once; Run builds the tape, fetches the program numbered for its blank, and steps an
 * engine in slices until it halts, is proven endless or reaches the limit. The outcome goes into a
 * TCaseResult, which Judge reads last to set Passed and Held. FailureText pairs Held with the
 * expectations by index, so both must keep the same length and order.
 */
#include "TestCase.h"

#include "RunSlices.h"
#include "Engine.h"
#include "FastMachine.h"
#include "Messages.h"
#include "ProgramCheck.h"
#include "TapeCells.h"
#include "TextFile.h"

#include <algorithm>
#include <new>

namespace {

using TKind = TExpectation::TKind;

// A few milliseconds of work, so that a stop request is noticed at once.
constexpr int64_t Slice = int64_t(1) << 20;

// Writes the case as tape file text, one cell per line and the blank on the last, and lets the
// tape reader parse it. Cells 1 and 0 with blank # become "1\n0\n#\n".
TTapeCells TapeOf(const TTestCase& test)
{
    std::string text;
    for (const std::string& cell : test.Cells)
        text += cell + '\n';
    text += test.Blank + '\n';
    TTapeReader reader;
    // A first cell that starts with U+FEFF keeps it, as reading a tape file would drop it.
    if (const std::string_view mark = MarkToKeep(text); !mark.empty())
        reader.Feed(mark);
    reader.Feed(text);
    return reader.Finish();
}

// A first pass finds the end, one past the last symbol that is not blank, so cells are fetched
// only up to there. Symbols 1 0 2 0 0 give end 3: the inner blank stays, and an all-blank tape
// gives no cells.
std::vector<std::string> TapeWithoutTrailingBlanks(const TFastMachine& machine)
{
    size_t end = 0, index = 0;
    machine.ForEachSymbol([&](uint32_t symbol) {
        ++index;
        if (symbol != 0) // the blank is symbol 0
            end = index;
    });
    std::vector<std::string> cells;
    cells.reserve(end);
    for (size_t i = 0; i < end; ++i)
        cells.push_back(machine.Cell(i));
    return cells;
}

bool Holds(const TExpectation& expectation, const TCaseResult& result)
{
    switch (expectation.Kind) {
    case TKind::Tape:
        // Plain equality is enough because both sides have lost their trailing blanks, the
        // expected cells when parsed and the result's after the run.
        return result.Endless.empty() && result.Tape == expectation.Cells;
    case TKind::EndState:
        return result.Reason == THaltReason::EndState;
    // A run proven endless counts too, since it can never reach the end state.
    case TKind::NotEndState:
        return result.Reason == THaltReason::NoInstruction || result.Reason == THaltReason::LeftEdge ||
               !result.Endless.empty();
    case TKind::State:
        return result.Reason != THaltReason::None && result.State == expectation.State;
    case TKind::Position:
        // An endless run has no last tape or position: where the proof stopped it is chance.
        return result.Endless.empty() && result.Position == expectation.Position;
    case TKind::Reason:
        return result.Endless.empty() && result.Reason == expectation.Reason;
    case TKind::NotHalting:
        return result.StepLimit || !result.Endless.empty();
    }
    return false;
}

bool ExpectsNoHalt(const TTestCase& test)
{
    return std::any_of(test.Expectations.begin(), test.Expectations.end(),
                       [](const TExpectation& e) { return e.Kind == TKind::NotHalting; });
}

// Needs a result whose other fields are final. Undecided comes first because Passed depends on it.
void Judge(const TTestCase& test, TCaseResult& result)
{
    const bool againstModel = test.Generated && test.Model;
    // A model that ran into the step limit unproven leaves open whether running on is right.
    result.Undecided = againstModel && !test.Model->Halted() && test.Model->Endless.empty() &&
                       (result.StepLimit || !result.Endless.empty());
    result.Passed = (!result.StepLimit || ExpectsNoHalt(test)) && !result.NoMemory && !result.Undecided;
    // Where the model halts, the program must halt too, whichever fields are compared.
    if (againstModel && test.Model->Halted() && !result.Endless.empty())
        result.Passed = false;
    // Goes on after a failure so that Held gets an entry for each expectation.
    for (const TExpectation& expectation : test.Expectations) {
        result.Held.push_back(Holds(expectation, result));
        result.Passed = result.Passed && result.Held.back();
    }
}

} // namespace

TTestProgram::TTestProgram(const TLineList& program, bool detectLoops) : FDetectLoops(detectLoops)
{
    const std::vector<TFinding> findings = CheckProgram(program);
    FFindingCount = findings.size();
    for (const TFinding& finding : findings)
        if (finding.Level == TFindingLevel::Warning && FFirstWarning.empty())
            FFirstWarning = finding.Text;
    // FMachine only holds the loaded program from which ProgramFor builds the numbered ones; the
    // cases run on machines of their own.
    FMachine.LoadProgram(program);
    FMachine.Reset();
}

// A program numbered for one blank can't serve another, as the blank is symbol 0, hence one entry
// per blank. This writes to the map and to FMachine, so one TTestProgram must not run cases from
// several threads at once.
std::shared_ptr<const TFastProgram> TTestProgram::ProgramFor(const std::string& blank)
{
    // A new entry starts out null. If building the program throws, it stays null and the next call
    // tries again.
    auto& program = FPrograms[blank];
    if (!program) {
        FMachine.Blank = blank;
        program = std::make_shared<const TFastProgram>(FMachine);
    }
    return program;
}

std::optional<TCaseResult> TTestProgram::Run(const TTestCase& test, const std::function<bool()>& stop)
{
    TCaseResult result;
    try {
        TTapeCells tape = TapeOf(test);
        // The blank has to be read before the next line moves the tape away.
        auto program = ProgramFor(tape.Blank());
        TFastMachine machine(std::move(program), std::move(tape));
        const auto engine = MakeEngine(machine, TEngineKind::Auto, FDetectLoops);
        TRunSlices slices(Slice);
        // stop is asked before the first slice as well, so a request already pending ends the case
        // before any step.
        while (!engine->Halted() && engine->Steps() < test.StepLimit && engine->NeverHalts().empty()) {
            if (stop && stop())
                return std::nullopt;
            engine->Run(slices.Next(engine->Steps(), test.StepLimit));
            slices.Ran();
        }
        result.Endless = engine->NeverHalts();
        // Comes before the reads of machine below, so that they see where the engine stopped.
        engine->Sync();
        result.Reason = HaltReasonOf(machine.Halted(), machine.Position(), machine.State(), machine.EndState(), machine.EndMarked());
        // A proof of endlessness takes precedence, so StepLimit and a filled Endless never occur
        // together.
        result.StepLimit = !machine.Halted() && result.Endless.empty();
        result.State = machine.State();
        result.Position = machine.Position();
        result.Steps = machine.Steps();
        result.Tape = TapeWithoutTrailingBlanks(machine);
        result.ReasonText = !result.Endless.empty() ? msg::Format(msg::RunsForeverBecause, result.Endless)
                            : result.StepLimit      ? std::string(msg::HaltStepLimit)
                                                    : HaltReasonText(result.Reason, machine.State(), machine.LastRead());
    } catch (const TTapeTooLong&) {
        result.NoMemory = true;
    } catch (const std::bad_alloc&) {
        result.NoMemory = true;
    }
    if (result.NoMemory) {
        // Drops whatever was filled in before the exception, such as State and Steps when copying
        // the tape failed. In the emptied result an expected position 0 would still hold, which is
        // why Judge also checks NoMemory.
        result = TCaseResult();
        result.NoMemory = true;
        result.ReasonText = msg::OutOfMemory;
    }
    Judge(test, result);
    return result;
}

std::string TCaseResult::Observed(const TExpectation& expectation) const
{
    switch (expectation.Kind) {
    case TKind::Tape:
        return msg::ExpectTape + TapeWord();
    case TKind::Position:
        return msg::ExpectPosition + std::to_string(Position);
    case TKind::Reason:
    case TKind::NotHalting:
        return msg::ExpectReason + ReasonText;
    // The kinds about the end state land here too: they are answered with the state the run ended
    // in.
    default:
        return msg::ExpectState + State;
    }
}

std::string TCaseResult::HappenedText() const
{
    if (NoMemory)
        return ReasonText;
    return msg::ExpectTape + TapeWord() + ", " + msg::ExpectState + State + ", " + msg::ExpectPosition +
           std::to_string(Position) + " (" + ReasonText + ")";
}

const char* TCaseResult::ReasonCode() const
{
    // These three checks must precede the switch, whose default would report a run without a halt
    // reason as "no-instruction".
    if (NoMemory)
        return "no-memory";
    if (StepLimit)
        return "step-limit";
    if (!Endless.empty())
        return "endless";
    switch (Reason) {
    case THaltReason::EndState:
        return "end-state";
    case THaltReason::LeftEdge:
        return "left-edge";
    default:
        return "no-instruction";
    }
}

std::string InputText(const TTestCase& test) { return test.Input.empty() ? msg::TestEmptyWord : test.Input; }

std::string FailureText(size_t number, const TTestCase& test, const TCaseResult& result)
{
    // The expectations that failed; when all held, the run's end (step limit) failed the case.
    const bool anyFailed = std::find(result.Held.begin(), result.Held.end(), false) != result.Held.end();
    std::string expected, observed;
    std::vector<std::string> seenSoFar;
    for (size_t i = 0; i < test.Expectations.size(); ++i) {
        // With failures, only those are listed; with none, all expectations are.
        if (anyFailed && result.Held[i])
            continue;
        const std::string separator = expected.empty() ? "" : ", ";
        expected += separator + test.Expectations[i].Text;
        const std::string seen = result.Observed(test.Expectations[i]);
        // Several expectations can look at the same thing. If a state and the end state were both
        // expected, both observe the same state text, which is shown once.
        if (std::find(seenSoFar.begin(), seenSoFar.end(), seen) == seenSoFar.end())
            observed += (seenSoFar.empty() ? "" : ", ") + seen;
        seenSoFar.push_back(seen);
    }
    return msg::FormatAll(msg::TestFailure,
                          {std::to_string(number), InputText(test), expected, observed, result.ReasonText});
}
