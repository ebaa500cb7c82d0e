/*
 * Runs a model program over test cases and grades other programs on the same cases.
 * ReadTestFileAndModel loads the cases and the model's lines, and ApplyModel runs the model,
 * deriving expectations for generated cases and checking the written ones. That has to happen
 * before GradeProgram if generated cases are to be judged by the model. GradeProgram passes each
 * result to TProgramOutcome::Add, which pairs results with cases purely by position.
 */
#include "ModelGrading.h"

#include "Messages.h"
#include "TextFile.h"

namespace {

using TKind = TExpectation::TKind;

TExpectation Expect(TKind kind, std::string text)
{
    TExpectation expectation;
    expectation.Kind = kind;
    expectation.Text = std::move(text);
    return expectation;
}

// Fills in the text for reports along with the value to compare. The end state needs no value,
// since the kind itself says whether it was reached.
TExpectation Compared(TCompareField field, const TCaseResult& model)
{
    switch (field) {
    case TCompareField::Tape: {
        TExpectation tape = Expect(TKind::Tape, msg::ExpectTape + model.TapeWord());
        tape.Cells = model.Tape;
        return tape;
    }
    case TCompareField::EndState:
        return model.Reason == THaltReason::EndState ? Expect(TKind::EndState, msg::ExpectEndState)
                                                     : Expect(TKind::NotEndState, msg::ExpectNotEndState);
    case TCompareField::State: {
        TExpectation state = Expect(TKind::State, msg::ExpectState + model.State);
        state.State = model.State;
        return state;
    }
    case TCompareField::Position: {
        TExpectation position = Expect(TKind::Position, msg::ExpectPosition + std::to_string(model.Position));
        position.Position = model.Position;
        return position;
    }
    // Leaves the switch so that the code below builds this expectation and every path returns one.
    case TCompareField::Reason:
        break;
    }
    TExpectation reason = Expect(TKind::Reason, msg::ExpectReason + model.ReasonText);
    reason.Reason = model.Reason;
    return reason;
}

} // namespace

std::vector<TExpectation> ModelExpectations(const TCaseResult& model, const std::vector<TCompareField>& compare)
{
    // Without a halt the fields in compare are ignored and this single expectation stands for the
    // run.
    if (!model.Halted())
        return {Expect(TKind::NotHalting, msg::ExpectNotHalting)};
    std::vector<TExpectation> expectations;
    for (const TCompareField field : compare)
        expectations.push_back(Compared(field, model));
    return expectations;
}

bool ApplyModel(std::vector<TTestCase>& cases, TTestProgram& model, const std::string& modelName,
                const std::function<bool()>& stop)
{
    for (size_t i = 0; i < cases.size(); ++i) {
        TTestCase& test = cases[i];
        // No result means the run was stopped. Earlier cases are already updated; this one and
        // those after it stay untouched.
        const std::optional<TCaseResult> run = model.Run(test, stop);
        if (!run)
            return false;
        auto result = std::make_shared<TCaseResult>(*run);
        // A generated case takes the model's run as its truth. A written case has expectations of
        // its own, so there the model itself is put to the test.
        if (test.Generated)
            test.Expectations = ModelExpectations(*result, test.Compare);
        else if (!result->Passed)
            throw TTestFileError(test.Line, msg::FormatAll(msg::TestModelFails,
                                                           {modelName, FailureText(i + 1, test, *result)}));
        // Moved last, because the expectations and the failure text above still read the result.
        test.Model = std::move(result);
    }
    return true;
}

// For the test file "a/t.txt", "m.txt" becomes "a/m.txt", while "/m.txt" and "C:m.txt" stay as
// written. Both kinds of slash count on every system.
std::string ModelPath(const std::string& testFile, const std::string& modelFile)
{
    const bool absolute = modelFile.starts_with('/') || modelFile.starts_with('\\') ||
                          (modelFile.size() > 1 && modelFile[1] == ':');
    const auto slash = testFile.find_last_of("/\\");
    if (absolute || slash == std::string::npos)
        return modelFile;
    return testFile.substr(0, slash + 1) + modelFile;
}

TTestFileRead ReadTestFileAndModel(const std::string& path)
{
    TTestSuite suite = ParseTestSuite(ReadTextFileLines(path));
    // The cases are moved out, but the model's name is copied because suite.ModelFile is still
    // read below.
    TTestFileRead file{std::move(suite.Cases), std::nullopt, suite.ModelFile};
    if (suite.ModelFile.empty())
        return file;
    try {
        file.Model = ReadTextFileLines(ModelPath(path, suite.ModelFile));
    } catch (const TFileError& failure) {
        // Reported at the line that names the model, so a caller can tell this from a test file
        // that cannot be read itself.
        throw TTestFileError(suite.ModelLine, msg::Format(msg::TestModelUnreadable, failure.what()));
    }
    return file;
}

std::vector<TTestCase> ReadTestFileWithModel(const std::string& path, bool detectLoops)
{
    TTestFileRead file = ReadTestFileAndModel(path);
    if (file.Model) {
        TTestProgram model(*file.Model, detectLoops);
        ApplyModel(file.Cases, model, file.ModelName);
    }
    // Cases is a member, not a local variable, so without std::move it would be copied.
    return std::move(file.Cases);
}

TCaseVerdict VerdictOf(const TCaseResult& result)
{
    // Undecided takes precedence: Passed is not consulted for such a result.
    return result.Undecided ? TCaseVerdict::Undecided : result.Passed ? TCaseVerdict::Passed : TCaseVerdict::Failed;
}

void TProgramOutcome::Add(const std::vector<TTestCase>& cases, TCaseResult result)
{
    // The number of results so far is the index of the case this one belongs to, so the push at
    // the end must come after its use. at() throws when there are more results than cases.
    const size_t index = Results.size();
    const TTestCase& test = cases.at(index);
    switch (VerdictOf(result)) {
    case TCaseVerdict::Passed:
        ++Passed;
        break;
    case TCaseVerdict::Undecided:
        ++Undecided;
        break;
    case TCaseVerdict::Failed:
        ++Failed;
        if (!test.Generated)
            break;
        ++GeneratedFailed;
        // Strictly shorter, so the earliest of equal length stays: failures with 3, 2 and 2 cells
        // leave the first of the two short ones.
        if (!Counterexample || test.Cells.size() < cases[*Counterexample].Cells.size())
            Counterexample = index;
        break;
    }
    Results.push_back(std::move(result));
}

TProgramOutcome GradeProgram(TTestProgram& program, const std::vector<TTestCase>& cases,
                             const std::function<bool()>& stop)
{
    TProgramOutcome outcome;
    while (outcome.Results.size() < cases.size()) {
        // stop is asked before each case as well as being handed to Run; an empty stop is not
        // called. Either way of stopping leaves the results gathered so far.
        auto result = stop && stop() ? std::nullopt : program.Run(cases[outcome.Results.size()], stop);
        if (!result)
            break;
        outcome.Add(cases, std::move(*result));
    }
    return outcome;
}
