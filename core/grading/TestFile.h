#pragma once

#include "LineList.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* DefaultTestBlank = "_";
inline constexpr int64_t DefaultTestStepLimit = 100'000;

// One condition a case's run must meet.
struct TExpectation {
    enum class TKind { Tape, EndState, NotEndState, State, Position };
    TKind Kind = TKind::EndState;
    std::string Text;               // as written, for reports
    std::vector<std::string> Cells; // Tape: the word without the blanks at its right end
    std::string State;              // State
    int64_t Position = 0;           // Position
};

// One line of a test file: an input word and what the run must end with.
struct TTestCase {
    int64_t Line = 0;               // 1-based line of the file
    std::string Input;              // the word as written
    std::vector<std::string> Cells; // the word's cells; the tape is these and then the blank
    std::string Blank = DefaultTestBlank;
    int64_t StepLimit = DefaultTestStepLimit;
    std::vector<TExpectation> Expectations;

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

// Parses a test file's lines into its cases, in the order of the file; throws
// TTestFileError at the first line that is wrong, or when there is no case at all.
std::vector<TTestCase> ParseTestFile(const TLineList& lines);

// A test file read as program and tape files are read; throws TFileError or TTestFileError.
std::vector<TTestCase> ReadTestFile(const std::string& path);

// A word's cells: one per space-separated symbol if it holds a space, else one per character.
std::vector<std::string> SplitWord(std::string_view word);

// The cells as a word that SplitWord reads back: joined by spaces when a symbol is
// not a single character.
std::string WordOf(const std::vector<std::string>& cells);
