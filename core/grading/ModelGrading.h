#pragma once

#include "TestCase.h"
#include "TestFile.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a generated case expects: the model's run, in the fields compared. A model that did
// not halt expects the program not to halt either.
std::vector<TExpectation> ModelExpectations(const TCaseResult& model, const std::vector<TCompareField>& compare);

// Runs the model on every case: each keeps the model's result, and generated cases take
// their expectations from it. A written case the model fails throws TTestFileError naming its line.
// False, the cases partly done, once stop() says so (it is asked between slices of steps).
bool ApplyModel(std::vector<TTestCase>& cases, TTestProgram& model, const std::string& modelName,
                const std::function<bool()>& stop = {});

// The model's path: modelFile as written in the test file, relative to the test file's folder.
std::string ModelPath(const std::string& testFile, const std::string& modelFile);

// A test file read with its model solution's program, which is not run yet.
struct TTestFileRead {
    std::vector<TTestCase> Cases;
    std::optional<TLineList> Model; // when the file names one
    std::string ModelName;          // as the file names it
};
// Throws TFileError for the test file, TTestFileError for its lines and for a model that cannot be read.
TTestFileRead ReadTestFileAndModel(const std::string& path);

// A test file read, with its model solution (if it names one) run on every case.
// Throws TFileError for the test file, TTestFileError for its lines and for the model.
std::vector<TTestCase> ReadTestFileWithModel(const std::string& path, bool detectLoops);

enum class TCaseVerdict { Passed, Failed, Undecided };
TCaseVerdict VerdictOf(const TCaseResult& result);

// One program's results on a test file, which the text, the tables and the class page all read.
struct TProgramOutcome {
    std::vector<TCaseResult> Results; // per case, in the file's order; fewer when the run was stopped
    size_t Passed = 0, Failed = 0, Undecided = 0;
    size_t GeneratedFailed = 0;
    // The shortest generated word that failed, the first in generation order among equally
    // long ones; an index into the cases.
    std::optional<size_t> Counterexample;

    // The result of the next case, cases[Results.size()].
    void Add(const std::vector<TTestCase>& cases, TCaseResult result);
    // The generated words that failed besides the counterexample.
    size_t OtherFailures() const { return GeneratedFailed == 0 ? 0 : GeneratedFailed - 1; }
    // Cases that count: passed or failed, not undecided.
    size_t Decided() const { return Passed + Failed; }
};

// Every case on one program, stopping early when stop returns true.
TProgramOutcome GradeProgram(TTestProgram& program, const std::vector<TTestCase>& cases,
                             const std::function<bool()>& stop = {});
