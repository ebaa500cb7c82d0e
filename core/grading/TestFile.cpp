/*
 * Turns the lines of a test file into test cases. ParseTestFile walks the lines once and carries
 * the settings along: ParseSetting changes them for the lines that follow, and ParseCase copies
 * the current values into its case. Comments are cut off first, and lines left blank are skipped.
 * The first bad line ends the parse with a TTestFileError. SplitWord and WordOf convert between a
 * word and its tape cells, for inputs and expected tapes alike.
 */
#include "TestFile.h"

#include "Messages.h"
#include "TextFile.h"

#include <charconv>

namespace {

using TKind = TExpectation::TKind;

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Without a semicolon, find gives npos and substr keeps the whole line.
std::string_view WithoutComment(std::string_view line) { return line.substr(0, line.find(';')); }

// from_chars takes a minus but no plus, so one leading plus is skipped by hand; "+-5" keeps its
// plus and is refused. The number must fill the whole text and fit 64 bits. "12a" returns false
// yet leaves 12 in value, so callers must not use value after a failure.
bool ParseInteger(std::string_view text, int64_t& value)
{
    const char* begin = text.data();
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        ++begin;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// With the blank "_", the cells a _ b _ _ become a _ b, and a word of blanks alone becomes empty.
void DropTrailingBlanks(std::vector<std::string>& cells, const std::string& blank)
{
    while (!cells.empty() && cells.back() == blank)
        cells.pop_back();
}

// The settings in force for the cases that follow.
struct TSettings {
    std::string Blank = DefaultTestBlank;
    int64_t StepLimit = DefaultTestStepLimit;
};

// text must come trimmed, as ParseCase passes it, because the two end-state phrases are compared
// whole; the other kinds are recognised by their prefix and read what follows it.
TExpectation ParseExpectation(std::string_view text, const TSettings& settings, int64_t line)
{
    TExpectation expectation;
    expectation.Text = text;
    const auto after = [&](const char* prefix) { return text.substr(std::string_view(prefix).size()); };
    if (text == msg::ExpectEndState) {
        expectation.Kind = TKind::EndState;
    } else if (text == msg::ExpectNotEndState) {
        expectation.Kind = TKind::NotEndState;
    } else if (text.starts_with(msg::ExpectTape)) {
        expectation.Kind = TKind::Tape;
        expectation.Cells = SplitWord(after(msg::ExpectTape));
        // The blank in force at this line decides what is cut; a later setting does not reach
        // back.
        DropTrailingBlanks(expectation.Cells, settings.Blank);
    } else if (text.starts_with(msg::ExpectState)) {
        expectation.Kind = TKind::State;
        expectation.State = Trimmed(after(msg::ExpectState));
        if (expectation.State.empty())
            throw TTestFileError(line, msg::TestEmptyState);
    } else if (text.starts_with(msg::ExpectPosition)) {
        expectation.Kind = TKind::Position;
        const std::string_view number = Trimmed(after(msg::ExpectPosition));
        if (!ParseInteger(number, expectation.Position))
            throw TTestFileError(line, msg::Format(msg::TestBadPosition, std::string(number)));
    } else {
        throw TTestFileError(line, msg::Format(msg::TestUnknownExpectation, std::string(text)));
    }
    return expectation;
}

// The first tab ends the input word, and each non-empty field after it is one expectation. Doubled
// or trailing tabs therefore do no more than add empty fields, which are skipped. The input may be
// empty, but at least one expectation is required.
TTestCase ParseCase(std::string_view text, const TSettings& settings, int64_t line)
{
    const auto tab = text.find('\t');
    if (tab == std::string_view::npos)
        throw TTestFileError(line, msg::TestNoTab);
    TTestCase test;
    test.Line = line;
    test.Input = Trimmed(text.substr(0, tab));
    test.Cells = SplitWord(test.Input);
    test.Blank = settings.Blank;
    test.StepLimit = settings.StepLimit;
    for (std::string_view rest = text.substr(tab + 1); !rest.empty();) {
        const auto next = rest.find('\t');
        const std::string_view field = Trimmed(rest.substr(0, next));
        if (!field.empty())
            test.Expectations.push_back(ParseExpectation(field, settings, line));
        // After the last field rest becomes empty, which ends the loop.
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    if (test.Expectations.empty())
        throw TTestFileError(line, msg::TestNoExpectation);
    return test;
}

// A "Blank:" or "Schrittgrenze:" line; false for any other.
bool ParseSetting(std::string_view text, TSettings& settings, int64_t line)
{
    const std::string_view blank = msg::TestBlankSetting, limit = msg::TestStepLimitSetting;
    const bool setting = text.starts_with(blank) || text.starts_with(limit);
    // A tab is the mark of a case line, so a line that begins like a setting and holds a tab is
    // refused instead of being read as either. The message quotes it up to the colon.
    if (setting && text.find('\t') != std::string_view::npos)
        throw TTestFileError(line, msg::Format(msg::TestSettingWithTab, std::string(text.substr(0, text.find(':') + 1))));
    if (text.starts_with(blank)) {
        settings.Blank = Trimmed(text.substr(blank.size()));
        if (settings.Blank.empty())
            throw TTestFileError(line, msg::TestEmptyBlank);
        return true;
    }
    if (text.starts_with(limit)) {
        const std::string_view number = Trimmed(text.substr(limit.size()));
        // A refused number may already stand in settings, but the exception ends the parse before
        // a case can copy it.
        if (!ParseInteger(number, settings.StepLimit) || settings.StepLimit < 1)
            throw TTestFileError(line, msg::Format(msg::TestBadStepLimit, std::string(number)));
        return true;
    }
    return false;
}

std::string LineMessage(int64_t line, const std::string& reason)
{
    return line > 0 ? msg::FormatAll(msg::TestLineError, {std::to_string(line), reason}) : reason;
}

} // namespace

// what() carries the line number in its text, while Reason() returns the bare reason for callers
// that show the line themselves.
TTestFileError::TTestFileError(int64_t line, const std::string& reason)
    : std::runtime_error(LineMessage(line, reason)), FLine(line), FReason(reason)
{
}

std::string TTestCase::ExpectationsText() const
{
    std::string text;
    for (const TExpectation& expectation : Expectations)
        text += (text.empty() ? "" : "; ") + expectation.Text;
    return text;
}

std::vector<TTestCase> ParseTestFile(const TLineList& lines)
{
    std::vector<TTestCase> cases;
    TSettings settings;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto line = int64_t(i + 1);
        const std::string_view text = WithoutComment(lines[i]);
        // ParseSetting is called for its effect as well as its answer: a setting line updates
        // settings here and yields no case.
        if (Trimmed(text).empty() || ParseSetting(Trimmed(text), settings, line))
            continue;
        // Passes the untrimmed text, because a leading tab means an empty input word and trimming
        // would remove it.
        cases.push_back(ParseCase(text, settings, line));
    }
    if (cases.empty())
        throw TTestFileError(0, msg::TestNoCases);
    return cases;
}

std::vector<TTestCase> ReadTestFile(const std::string& path) { return ParseTestFile(ReadTextFileLines(path)); }

// One space anywhere switches to whole symbols: "ab c" gives ab and c, while "abc" gives a, b and
// c. Runs of spaces make no empty cells, so a word of spaces alone has none.
std::vector<std::string> SplitWord(std::string_view word)
{
    std::vector<std::string> cells;
    if (word.find(' ') != std::string_view::npos) {
        for (size_t at = word.find_first_not_of(' '); at != std::string_view::npos;
             at = word.find_first_not_of(' ', at)) {
            // For the last symbol find gives npos; the minimum brings that back to the end of the
            // word, where the next search ends the loop.
            const size_t end = std::min(word.find(' ', at), word.size());
            cells.emplace_back(word.substr(at, end - at));
            at = end;
        }
        return cells;
    }
    // One cell per UTF-8 character: a new one starts at every byte that is no continuation byte.
    for (const char c : word) {
        // The test for empty cells lets a continuation byte at the very start open a cell, since
        // back() needs one to exist.
        if (cells.empty() || (static_cast<unsigned char>(c) & 0xC0) != 0x80)
            cells.emplace_back();
        cells.back() += c;
    }
    return cells;
}

std::string WordOf(const std::vector<std::string>& cells)
{
    bool single = true;
    // One cell that is not exactly one character makes the whole word use spaces: a and bc become
    // "a bc", a and b become "ab".
    for (const std::string& cell : cells)
        single = single && SplitWord(cell).size() == 1 && cell != " ";
    std::string word;
    for (size_t i = 0; i < cells.size(); ++i)
        word += (i == 0 || single ? "" : " ") + cells[i];
    return word;
}
