/*
 * Splits program text into instructions, each kept with its line number and details of how it was
 * written. A line is read in one pass as up to five columns, parted by tabs except for a comma
 * after the third. The state carries over to a following line that names none, and the start and
 * end markers are taken off it last.
 */
#include "ProgramLines.h"

namespace {

// Must stay in step with LoadProgram (ProgramText.cpp); the tests compare both.
bool IsDropped(unsigned char c) { return c < 21; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLeftWord(const std::string& word) { return word == "l" || word == "left" || word == "links"; }

} // namespace

TProgramLines ReadProgramLines(const TLineList& lines)
{
    TProgramLines result;
    int64_t number = 0;
    std::string previous;
    std::string state;

    for (const std::string& line : lines) {
        ++number;
        if (line.empty())
            continue;
        // An empty line is skipped before this and keeps the state for the next one; a line
        // without content, such as a comment, leaves it empty, so the line after it inherits
        // nothing.
        previous = state;
        state.clear();
        TProgramLine parsed;
        parsed.Number = number;
        std::string read, write, direction, next;
        int column = 1;
        bool content = false;

        for (const char ch : line) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == ';')
                break;
            // With tabs shown as |, a|x|y,l|b gives state a, read x, write y, a move left and next
            // state b. In column 3 only the comma moves on; a tab there is dropped.
            if (column == 3) {
                if (c == ',')
                    column = 4;
                else if (!IsDropped(c)) {
                    write += ch;
                    content = true;
                }
            } else if (column == 5) {
                content = true;
                if (!IsDropped(c))
                    next += ch;
            } else if (c == '\t') {
                ++column;
            } else if (!IsDropped(c)) {
                content = true;
                if (column == 1)
                    state += ch;
                else if (column == 2)
                    read += ch;
                else {
                    direction += LowerAscii(ch);
                    parsed.Direction += ch;
                }
            }
        }
        if (!content)
            continue;
        parsed.Separated = column > 1;
        parsed.OwnState = !state.empty();
        if (state.empty())
            state = previous;
        // The marker is stripped from state itself, so a line that inherits the state does not set
        // the start again; a later marked line replaces the name.
        if (!state.empty() && state.front() == '*') {
            state.erase(0, 1);
            result.StartState = parsed.StartName = state;
            result.HasStart = parsed.SetsStart = true;
        }
        if (!state.empty() && state.front() == '#') {
            state.erase(0, 1);
            result.EndState = parsed.EndName = state;
            result.HasEnd = parsed.SetsEnd = true;
        }
        // state is copied because the next line may inherit it, and direction is moved out only
        // after IsLeftWord has read it.
        parsed.Instruction = {state, std::move(read), std::move(write), IsLeftWord(direction),
                              std::move(next)};
        parsed.DirectionWord = std::move(direction);
        result.Lines.push_back(std::move(parsed));
    }
    return result;
}
