#include "ProgramCheck.h"

#include "Messages.h"
#include "ProgramCheckNames.h"
#include "ProgramLines.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// Names and symbols may be megabytes of anything; a finding quotes only their start.
std::string Quoted(std::string_view text)
{
    constexpr size_t Longest = 60;
    if (text.size() <= Longest)
        return std::string(text);
    // text[end] is the first byte left out; it exists because text is longer than 60 bytes. If a
    // two-byte character starts at byte 59, byte 60 is its second half, so end steps back and 59
    // bytes are quoted.
    size_t end = Longest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // never cut a UTF-8 sequence
    return std::string(text.substr(0, end)) + "…";
}

bool IsDirectionWord(const std::string& word)
{
    return word == "l" || word == "left" || word == "links" || word == "r" || word == "right" ||
           word == "rechts";
}

// A field of nothing but spaces is a symbol or name of its own, never a slip.
const char* SpaceSlip(std::string_view text)
{
    // Catches the empty text as well, so front() and back() below have a byte to read.
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return nullptr;
    const bool atStart = text.front() == ' ';
    const bool atEnd = text.back() == ' ';
    if (atStart && atEnd)
        return msg::CheckSpaceAround;
    return atStart ? msg::CheckSpaceAtStart : atEnd ? msg::CheckSpaceAtEnd : nullptr;
}

// The result is a view into text, not a copy. For " a b " first is 1 and the last non-space is at
// 3, which gives the three bytes "a b".
std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return text.substr(0, 0);
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Bytes below 21 never reach a field, so "\x01" cannot occur inside one.
std::string SituationKey(const tqdlInstruction& instruction)
{
    std::string key = instruction.State;
    // Without it, state "a" with symbol "bc" and state "ab" with symbol "c" would share the key
    // "abc".
    key += '\x01';
    key += instruction.ReadSymbol;
    return key;
}

// Keeps a reference, pointers and views into the program, which must outlive the checker
// unchanged. Run is for one call, as it moves the findings out.
class TChecker {
  public:
    explicit TChecker(const TProgramLines& program) : FProgram(program) {}

    std::vector<TFinding> Run(bool empty)
    {
        // An empty text would otherwise pass with a mere missing start state.
        if (empty) {
            Add(0, TFindingLevel::Warning, msg::CheckEmpty);
            return std::move(FFindings);
        }
        CollectSituations();
        FindLastMarks();
        // Also true when there are no lines at all.
        if (std::none_of(FProgram.Lines.begin(), FProgram.Lines.end(),
                         [](const TProgramLine& line) { return line.Separated; }))
            Add(0, TFindingLevel::Warning, msg::CheckNoInstructionLine);
        if (!FProgram.HasStart)
            Add(0, TFindingLevel::Warning, msg::CheckNoStart);
        for (size_t i = 0; i < FProgram.Lines.size(); ++i)
            CheckLine(i);
        return std::move(FFindings);
    }

  private:
    const TProgramLines& FProgram;
    std::unordered_map<std::string, size_t> FWinner; // situation -> last instruction for it
    std::unordered_set<std::string_view> FHandled;   // states some instruction applies to
    TNearNames FNearHandled;
    const TProgramLine* FLastStart = nullptr;
    const TProgramLine* FLastEnd = nullptr;
    std::vector<TFinding> FFindings;

    void Add(int64_t line, TFindingLevel level, std::string text)
    {
        FFindings.push_back({line, level, std::move(text)});
    }

    void CollectSituations()
    {
        for (size_t i = 0; i < FProgram.Lines.size(); ++i) {
            const tqdlInstruction& instruction = FProgram.Lines[i].Instruction;
            // Overwriting leaves the last index: with the same situation at indexes 0 and 4, 4
            // stays and the instruction at 0 is reported as shadowed.
            FWinner[SituationKey(instruction)] = i;
            // Only a state's first appearance gets through, so each name is offered to
            // FNearHandled once, in program order.
            if (FHandled.insert(instruction.State).second)
                FNearHandled.Add(instruction.State);
        }
    }

    void FindLastMarks()
    {
        for (const TProgramLine& line : FProgram.Lines) {
            if (line.SetsStart)
                FLastStart = &line;
            if (line.SetsEnd)
                FLastEnd = &line;
        }
    }

    void CheckLine(size_t index)
    {
        const TProgramLine& line = FProgram.Lines[index];
        const tqdlInstruction& instruction = line.Instruction;
        if (line.OwnState)
            CheckState(line);
        CheckSpaces(line.Number, instruction.ReadSymbol);
        CheckSpaces(line.Number, instruction.WriteSymbol);
        CheckDirection(line);
        // CollectSituations has entered every situation, so this lookup adds nothing, and a winner
        // other than index is a later instruction.
        const size_t winner = FWinner[SituationKey(instruction)];
        if (winner != index)
            Add(line.Number, TFindingLevel::Warning,
                msg::FormatAll(msg::CheckShadowed,
                               {std::to_string(FProgram.Lines[winner].Number), Quoted(instruction.State),
                                Quoted(instruction.ReadSymbol)}));
        CheckMark(line, line.SetsStart, line.StartName, FLastStart, msg::CheckOtherStart,
                  FProgram.StartState);
        CheckMark(line, line.SetsEnd, line.EndName, FLastEnd, msg::CheckOtherEnd, FProgram.EndState);
        // Instructions of the end state never run, so where they lead does not matter.
        if (instruction.State != FProgram.EndState && instruction.NextState != FProgram.EndState &&
            !FHandled.contains(instruction.NextState))
            CheckUnhandledNext(line.Number, instruction.NextState);
    }

    // Without a tab the whole line is the state; spaces only around it are a slip of their own.
    void CheckState(const TProgramLine& line)
    {
        const std::string& state = line.Instruction.State;
        // "q1 a b" without a tab still has spaces inside once trimmed and is reported as lacking
        // the tab; " q1 " has them only around it and goes to CheckSpaces.
        if (!line.Separated && Trimmed(state).find(' ') != std::string_view::npos)
            Add(line.Number, TFindingLevel::Warning, msg::FormatAll(msg::CheckNoTab, {Quoted(state)}));
        else
            CheckSpaces(line.Number, state);
    }

    bool CheckSpaces(int64_t line, std::string_view text)
    {
        const char* slip = SpaceSlip(text);
        if (slip)
            Add(line, TFindingLevel::Warning, msg::FormatAll(slip, {Quoted(text), Quoted(Trimmed(text))}));
        return slip != nullptr;
    }

    // The most likely slip is named; only a next state that may be meant stays a hint.
    void CheckUnhandledNext(int64_t line, std::string_view next)
    {
        // Exactly one finding comes out of this method, as the first test that matches ends it.
        // "#end" is quoted beside "end", the name without its mark.
        if (!next.empty() && (next.front() == '#' || next.front() == '*')) {
            Add(line, TFindingLevel::Warning,
                msg::FormatAll(next.front() == '#' ? msg::CheckEndMarkInNext : msg::CheckStartMarkInNext,
                               {Quoted(next), Quoted(next.substr(1))}));
            return;
        }
        if (CheckSpaces(line, next))
            return;
        if (const auto meant = FNearHandled.Nearest(next))
            Add(line, TFindingLevel::Warning,
                msg::FormatAll(msg::CheckNearName, {Quoted(next), Quoted(*meant)}));
        else
            Add(line, TFindingLevel::Hint, msg::FormatAll(msg::CheckUnhandledNext, {Quoted(next)}));
    }

    void CheckDirection(const TProgramLine& line)
    {
        // A line with neither a symbol to write nor a direction word passes without a finding.
        const bool writesOrMoves = !line.Instruction.WriteSymbol.empty() || !line.DirectionWord.empty();
        if (!writesOrMoves || IsDirectionWord(line.DirectionWord))
            return;
        if (line.DirectionWord.empty())
            Add(line.Number, TFindingLevel::Warning, msg::CheckNoDirection);
        else
            Add(line.Number, TFindingLevel::Warning,
                msg::FormatAll(msg::CheckUnknownDirection, {Quoted(line.Direction)}));
    }

    // A mark that a later line overrides with another name does not count.
    void CheckMark(const TProgramLine& line, bool sets, const std::string& name, const TProgramLine* last,
                   const char* text, const std::string& winner)
    {
        // A mark repeated with the winning name is no conflict. Past this test last is not null:
        // sets is true, so FindLastMarks stored this line or a later one.
        if (!sets || name == winner)
            return;
        Add(line.Number, TFindingLevel::Warning,
            msg::FormatAll(text, {Quoted(name), std::to_string(last->Number), Quoted(winner)}));
    }
};

// Nothing but spaces, tabs and control bytes.
bool IsEmptyText(const TLineList& lines)
{
    // No lines, or only empty ones, count as empty too. The cast matters where char is signed:
    // UTF-8 bytes from 0x80 up would be negative there and pass as blanks.
    return std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
        return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    });
}

} // namespace

std::vector<TFinding> CheckProgram(const TLineList& lines)
{
    // A named local, because the checker refers to it until Run returns; the findings own their
    // texts and outlast it.
    const TProgramLines program = ReadProgramLines(lines);
    return TChecker(program).Run(IsEmptyText(lines));
}

bool HasWarning(const std::vector<TFinding>& findings)
{
    for (const TFinding& finding : findings)
        if (finding.Level == TFindingLevel::Warning)
            return true;
    return false;
}

const char* LevelText(TFindingLevel level)
{
    return level == TFindingLevel::Warning ? msg::LevelWarning : msg::LevelHint;
}
