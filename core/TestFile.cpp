/*
 * Turns the lines of a test file into a suite of written cases, cases generated from word lists,
 * and the name of a model file. ParseTestSuite goes from top to bottom and tries each line as a
 * setting, a model, a word list and finally a case. Settings act only on the lines below them,
 * because each case copies the values in force when it is made. The random generator is part of
 * the settings, so random words also depend on the lines above. The first error throws
 * TTestFileError and no suite is returned.
 */
#include "TestFile.h"

#include "Messages.h"
#include "TextFile.h"
#include "WordSource.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <random>

namespace {

using TKind = TExpectation::TKind;

// Strips spaces and tabs only. The result is a view into the caller's text, which must outlive it.
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Without a semicolon find gives npos and the whole line stays. A semicolon cuts anywhere, so it
// can't be a tape symbol in a test file.
std::string_view WithoutComment(std::string_view line) { return line.substr(0, line.find(';')); }

// The number must fill the whole text. from_chars takes a minus but no plus, so one plus is
// skipped: "+5" gives 5, while "+-5", "5x" and numbers beyond 64 bits fail. On false the value may
// have changed all the same, as "5x" stores 5.
bool ParseInteger(std::string_view text, int64_t& value)
{
    const char* begin = text.data();
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        ++begin;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Brings an expected tape into the form in which a run reports its own. Blanks between other
// symbols stay.
void DropTrailingBlanks(std::vector<std::string>& cells, const std::string& blank)
{
    while (!cells.empty() && cells.back() == blank)
        cells.pop_back();
}

// Generated words beyond these make a file that no class could be graded on in a lesson,
// and that would fill the memory before the first run.
constexpr uint64_t MaxGeneratedWords = 250'000;
constexpr int64_t MaxWordLength = 1000;
// The tighter limit for long words: 250,000 words may have up to 20 cells each, but at 1000 cells
// only 5000 words fit.
constexpr uint64_t MaxGeneratedCells = 5'000'000;
// A fixed start, so that a file without a seed line begins with the same random sequence each
// time.
constexpr uint64_t DefaultSeed = 20'251'217;

// The settings in force for the cases that follow.
struct TSettings {
    std::string Blank = DefaultTestBlank;
    int64_t StepLimit = DefaultTestStepLimit;
    std::vector<TCompareField> Compare{TCompareField::Tape, TCompareField::EndState};
    std::mt19937_64 Random{DefaultSeed};
};

// Expects trimmed text. The end state forms must match in full, the others by their prefix, and
// the rest of the text is the value.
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
        // Uses the blank in force at this line. An expectation of blanks alone, or of nothing
        // after the prefix, becomes an empty list and so means a blank tape.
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

// Takes the line untrimmed, because a tab at its start means the empty word as input. The first
// tab ends the input, and later tabs separate the expectations.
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
        // Empty fields are skipped, so several tabs in a row may be used to line up columns.
        if (!field.empty())
            test.Expectations.push_back(ParseExpectation(field, settings, line));
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    if (test.Expectations.empty())
        throw TTestFileError(line, msg::TestNoExpectation);
    return test;
}

// Returns at least one field. A trailing comma leaves an empty last name, which is unknown and
// throws.
std::vector<TCompareField> ParseCompare(std::string_view text, int64_t line)
{
    static const std::pair<const char*, TCompareField> names[] = {
        {msg::ColumnTape, TCompareField::Tape},       {msg::ExpectEndState, TCompareField::EndState},
        {msg::CompareState, TCompareField::State},    {msg::ComparePosition, TCompareField::Position},
        {msg::ColumnReason, TCompareField::Reason}};
    std::vector<TCompareField> fields;
    for (std::string_view rest = text;;) {
        const auto comma = rest.find(',');
        const std::string_view name = Trimmed(rest.substr(0, comma));
        const auto known = std::find_if(std::begin(names), std::end(names), [&](const auto& n) { return name == n.first; });
        if (known == std::end(names))
            throw TTestFileError(line, msg::Format(msg::TestBadCompare, std::string(name)));
        // A name given twice is kept once.
        if (std::find(fields.begin(), fields.end(), known->second) == fields.end())
            fields.push_back(known->second);
        if (comma == std::string_view::npos)
            return fields;
        rest = rest.substr(comma + 1);
    }
}

// A "Saat:" or "Vergleich:" line; false for any other.
bool ParseGeneratorSetting(std::string_view text, TSettings& settings, int64_t line)
{
    const std::string_view seed = msg::TestSeedSetting, compare = msg::TestCompareSetting;
    if (text.starts_with(seed)) {
        const std::string_view number = Trimmed(text.substr(seed.size()));
        int64_t value = 0;
        if (!ParseInteger(number, value) || value < 0)
            throw TTestFileError(line, msg::Format(msg::TestBadSeed, std::string(number)));
        // Seeding restarts the sequence, so repeating a seed line further down brings the same
        // random numbers again. The sign was checked before the cast, which would turn -1 into a
        // huge seed.
        settings.Random.seed(uint64_t(value));
        return true;
    }
    if (text.starts_with(compare)) {
        settings.Compare = ParseCompare(text.substr(compare.size()), line);
        return true;
    }
    return false;
}

// A "Blank:", "Schrittgrenze:", "Saat:" or "Vergleich:" line; false for any other.
bool ParseSetting(std::string_view text, TSettings& settings, int64_t line)
{
    const std::string_view blank = msg::TestBlankSetting, limit = msg::TestStepLimitSetting;
    const bool setting = text.starts_with(blank) || text.starts_with(limit) || text.starts_with(msg::TestSeedSetting) ||
                         text.starts_with(msg::TestCompareSetting);
    // Checked before any value is read, since a line with a tab could be meant as a case. The
    // message quotes the line only up to its colon.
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
        // The limit is stored before its range is checked, which does no harm as the exception
        // ends the parsing and discards the settings.
        if (!ParseInteger(number, settings.StepLimit) || settings.StepLimit < 1)
            throw TTestFileError(line, msg::Format(msg::TestBadStepLimit, std::string(number)));
        return true;
    }
    return ParseGeneratorSetting(text, settings, line);
}

// What comes before the last space-separated word of text, and that word.
std::pair<std::string_view, std::string_view> LastWord(std::string_view text)
{
    text = Trimmed(text);
    const auto space = text.find_last_of(" \t");
    // A single word leaves nothing in front of it.
    if (space == std::string_view::npos)
        return {{}, text};
    return {Trimmed(text.substr(0, space)), text.substr(space + 1)};
}

// Sorting a copy brings equal symbols side by side: a b a becomes a a b and throws. The alphabet
// itself is returned in the order of the file. A repeated symbol would generate the same word more
// than once.
TWord ParseAlphabet(std::string_view text, int64_t line)
{
    TWord alphabet = SplitWord(Trimmed(text));
    TWord sorted = alphabet;
    std::sort(sorted.begin(), sorted.end());
    if (alphabet.empty() || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        throw TTestFileError(line, msg::Format(msg::TestBadAlphabet, std::string(Trimmed(text))));
    return alphabet;
}

// Must pass before the words are built. The caller has ruled out negative lengths, and the first
// two checks keep the product below small enough not to overflow.
void CheckSize(uint64_t words, int64_t longest, uint64_t room, int64_t line)
{
    if (longest > MaxWordLength)
        throw TTestFileError(line, msg::Format(msg::TestWordsTooLong, std::to_string(MaxWordLength)));
    if (words > room)
        throw TTestFileError(line, msg::Format(msg::TestTooManyWords, std::to_string(MaxGeneratedWords)));
    // Counts each word at full length, so this is an upper bound. Words over a and b up to length
    // 3 are 15, counted as 45 cells although they have 34.
    if (words * uint64_t(longest) > MaxGeneratedCells)
        throw TTestFileError(line, msg::Format(msg::TestTooManyCells, std::to_string(MaxGeneratedCells)));
}

// The words of a "Wörter:" or "Zufallswörter:" line, at most room of them; nothing for any other line.
std::optional<std::vector<TWord>> ParseWords(std::string_view text, TSettings& settings, uint64_t room, int64_t line)
{
    const std::string_view all = msg::TestWordsSetting, random = msg::TestRandomWordsSetting;
    if (text.starts_with(all)) {
        const std::string_view rest = text.substr(all.size());
        // The last occurrence counts, so the alphabet itself may contain the same text.
        const auto upTo = rest.rfind(msg::TestWordsUpTo);
        int64_t longest = 0;
        if (upTo == std::string_view::npos ||
            !ParseInteger(Trimmed(rest.substr(upTo + std::string_view(msg::TestWordsUpTo).size())), longest) ||
            longest < 0)
            throw TTestFileError(line, msg::TestBadWords);
        // upTo is a valid position here, as npos has thrown above.
        const TWord alphabet = ParseAlphabet(rest.substr(0, upTo), line);
        CheckSize(WordCount(alphabet.size(), longest, room), longest, room, line);
        return AllWords(alphabet, longest);
    }
    if (!text.starts_with(random))
        return std::nullopt;
    // ALPHABET LÄNGE-LÄNGE ANZAHL, read from the right: the alphabet may hold spaces.
    const auto [front, countText] = LastWord(text.substr(random.size()));
    // From "a b 1-3 10" the first split takes the count 10, this one the range 1-3, and the
    // alphabet "a b" is left.
    const auto [alphabetText, range] = LastWord(front);
    const auto dash = range.find('-');
    int64_t count = 0, shortest = 0, longest = 0;
    // The range splits at its first dash, so negative lengths fail: "-1-3" has an empty first
    // number, and "1--3" ends at -3, below its start.
    if (dash == std::string_view::npos || !ParseInteger(countText, count) ||
        !ParseInteger(range.substr(0, dash), shortest) || !ParseInteger(range.substr(dash + 1), longest) ||
        count < 0 || shortest < 0 || longest < shortest)
        throw TTestFileError(line, msg::TestBadRandomWords);
    const TWord alphabet = ParseAlphabet(alphabetText, line);
    CheckSize(uint64_t(count), longest, room, line);
    // Draws from the generator in the settings and moves it on, so a second identical line
    // continues the sequence instead of restarting it.
    return RandomWords(alphabet, shortest, longest, count, settings.Random);
}

// Generated cases get no expectations here but the fields to compare with the model. All cases
// from one word list carry the same line number.
void AddGenerated(std::vector<TTestCase>& cases, const std::vector<TWord>& words, const TSettings& settings,
                  int64_t line)
{
    for (const TWord& word : words) {
        TTestCase test;
        test.Line = line;
        test.Input = WordOf(word);
        // Takes the cells as they are instead of splitting Input again, because Input is just the
        // text to show.
        test.Cells = word;
        test.Blank = settings.Blank;
        test.StepLimit = settings.StepLimit;
        test.Generated = true;
        test.Compare = settings.Compare;
        cases.push_back(std::move(test));
    }
}

// A "Musterlösung:" line; false for any other.
bool ParseModel(std::string_view text, TTestSuite& suite, int64_t line)
{
    const std::string_view model = msg::TestModelSetting;
    if (!text.starts_with(model))
        return false;
    if (text.find('\t') != std::string_view::npos)
        throw TTestFileError(line, msg::Format(msg::TestSettingWithTab, std::string(model)));
    // A filled name is enough to detect a second model line, since an empty one throws below at
    // once.
    if (!suite.ModelFile.empty())
        throw TTestFileError(line, msg::TestSecondModel);
    suite.ModelFile = Trimmed(text.substr(model.size()));
    suite.ModelLine = line;
    if (suite.ModelFile.empty())
        throw TTestFileError(line, msg::TestEmptyModel);
    return true;
}

std::string LineMessage(int64_t line, const std::string& reason)
{
    return line > 0 ? msg::FormatAll(msg::TestLineError, {std::to_string(line), reason}) : reason;
}

} // namespace

// what() gives the message with the line number, while the line and the bare reason are kept
// apart.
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

TTestSuite ParseTestSuite(const TLineList& lines)
{
    TTestSuite suite;
    std::vector<TTestCase>& cases = suite.Cases;
    TSettings settings;
    // 0 means that no word list was seen, as line numbers start at 1.
    int64_t firstGenerated = 0;
    uint64_t generated = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto line = int64_t(i + 1);
        const std::string_view text = WithoutComment(lines[i]);
        // Each parser sees the line only if those before it declined, and the parsers store what
        // they read as they go.
        if (Trimmed(text).empty() || ParseSetting(Trimmed(text), settings, line) || ParseModel(Trimmed(text), suite, line))
            continue;
        // The limit covers the whole file: after 200,000 generated words the next list may have
        // 50,000. A larger list throws, so the subtraction can't drop below zero.
        if (const auto words = ParseWords(Trimmed(text), settings, MaxGeneratedWords - generated, line)) {
            generated += words->size();
            firstGenerated = firstGenerated != 0 ? firstGenerated : line;
            AddGenerated(cases, *words, settings, line);
            continue;
        }
        cases.push_back(ParseCase(text, settings, line));
    }
    // Can be checked only after the last line, because the model may be named below the word
    // lists. A random list of 0 words requires a model too.
    if (firstGenerated != 0 && suite.ModelFile.empty())
        throw TTestFileError(firstGenerated, msg::TestNoModel);
    // Reached by a file of settings and comments alone, or one whose word lists are empty.
    if (cases.empty())
        throw TTestFileError(0, msg::TestNoCases);
    return suite;
}

std::vector<TTestCase> ParseTestFile(const TLineList& lines) { return ParseTestSuite(lines).Cases; }

std::vector<TTestCase> ReadTestFile(const std::string& path) { return ParseTestFile(ReadTextFileLines(path)); }

// One space anywhere makes spaces the separators: "10 2" gives the cells 10 and 2, but "102" gives
// 1, 0 and 2. Runs of spaces count as one separator, and an empty word gives no cells.
std::vector<std::string> SplitWord(std::string_view word)
{
    std::vector<std::string> cells;
    if (word.find(' ') != std::string_view::npos) {
        for (size_t at = word.find_first_not_of(' '); at != std::string_view::npos;
             at = word.find_first_not_of(' ', at)) {
            // find gives npos for the last cell, which min turns into the end of the word.
            const size_t end = std::min(word.find(' ', at), word.size());
            cells.emplace_back(word.substr(at, end - at));
            at = end;
        }
        return cells;
    }
    // One cell per UTF-8 character: a new one starts at every byte that is no continuation byte.
    for (const char c : word) {
        // In "aä" the bytes 61 and C3 each start a cell and A4 joins the second. The check for no
        // cells yet gives a word that begins with a continuation byte a cell to append to.
        if (cells.empty() || (static_cast<unsigned char>(c) & 0xC0) != 0x80)
            cells.emplace_back();
        cells.back() += c;
    }
    return cells;
}

// Joins cells without spaces only if each is a single character: 1, 0 becomes "10", but 10, 2
// becomes "10 2", as "102" would read as three cells.
std::string WordOf(const std::vector<std::string>& cells)
{
    bool single = true;
    for (const std::string& cell : cells)
        single = single && SplitWord(cell).size() == 1 && cell != " ";
    std::string word;
    for (size_t i = 0; i < cells.size(); ++i)
        word += (i == 0 || single ? "" : " ") + cells[i];
    return word;
}
