#pragma once

#include "HaltReason.h"
#include "LineList.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* DefaultTestBlank = "_";
inline constexpr int64_t DefaultTestStepLimit = 100'000;

struct TCaseResult;

// One condition a case's run must meet. Reason and NotHalting come only from a model's run.
struct TExpectation {
    enum class TKind { Tape, EndState, NotEndState, State, Position, Reason, NotHalting };
    TKind Kind = TKind::EndState;
    std::string Text;               // as written, for reports
    std::vector<std::string> Cells; // Tape: the word without the blanks at its right end
    std::string State;              // State
    int64_t Position = 0;           // Position
    THaltReason Reason = THaltReason::None; // Reason
};

// What a generated case compares between the model's run and the program's ("Vergleich:").
enum class TCompareField { Tape, EndState, State, Position, Reason };

// One line of a test file: an input word and what the run must end with.
struct TTestCase {
    int64_t Line = 0;               // 1-based line of the file
    std::string Input;              // the word as written
    std::vector<std::string> Cells; // the word's cells; the tape is these and then the blank
    std::string Blank = DefaultTestBlank;
    int64_t StepLimit = DefaultTestStepLimit;
    std::vector<TExpectation> Expectations;
    // A word of "Wörter:" or "Zufallswörter:"; its expectations come from the model's run.
    bool Generated = false;
    std::vector<TCompareField> Compare; // generated: what must agree with the model
    // The model solution's run on this input, once it has run; for written cases too.
    std::shared_ptr<const TCaseResult> Model;

    // The expectations as written, "; " between them (a test file cannot hold ";" in one).
    std::string ExpectationsText() const;
};

// A line that is no comment, setting or case; what() is German and names the line.
class TTestFileError : public std::runtime_error {
public:
    TTestFileError(int64_t line, const std::string& reason);
    int64_t Line() const { return FLine; }
    const std::string& Reason() const { return FReason; }

private:
    int64_t FLine;
    std::string FReason;
};

// A test file: its cases, and the model solution it names, if any.
struct TTestSuite {
    std::vector<TTestCase> Cases; // generated cases still without expectations
    std::string ModelFile;        // as written, relative to the test file; empty if none
    int64_t ModelLine = 0;
};

// Parses a test file's lines; throws TTestFileError at the first line that is wrong,
// or when there is no case at all.
TTestSuite ParseTestSuite(const TLineList& lines);

// Parses a test file's lines into its cases, in the order of the file; throws
// TTestFileError at the first line that is wrong, or when there is no case at all.
std::vector<TTestCase> ParseTestFile(const TLineList& lines);

// A test file read as program and tape files are read; throws TFileError or TTestFileError.
// Generated cases have no expectations yet: ReadTestFileWithModel gives them their model's.
std::vector<TTestCase> ReadTestFile(const std::string& path);

// A word's cells: one per space-separated symbol if it holds a space, else one per character.
std::vector<std::string> SplitWord(std::string_view word);

// The cells as a word that SplitWord reads back: joined by spaces when a symbol is
// not a single character.
std::string WordOf(const std::vector<std::string>& cells);
