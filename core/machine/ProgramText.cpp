/*
 * Turns program text into the machine's instruction table. Tabs end the first two columns and the
 * fourth, a comma ends the third, and a semicolon cuts off the rest of the line. Instructions and
 * InstructionLines grow together, so one index serves both. The index is rebuilt last because it
 * is made from the finished table.
 */
#include "QuendalImpl.h"

#include "FreeListItems.h"

namespace {

// Bytes below 21 (tabs included where they do not separate) never reach a field.
bool IsDropped(unsigned char c) { return c < 21; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLeftWord(const std::string& word) { return word == "l" || word == "left" || word == "links"; }

} // namespace

void TQuendal::LoadProgram(const TLineList& lines)
{
    FreeListItems(Instructions);
    InstructionLines.clear();
    EndMarked = false;
    int64_t lineNumber = 0;
    std::string previous;
    std::string state;

    for (const std::string& line : lines) {
        ++lineNumber;
        if (line.empty())
            continue; // keeps column 1 for the next line
        // state still holds the previous line's name with its markers removed, so after "*1" a
        // line with an empty first column inherits "1" and does not set StartState again.
        previous = state;
        state.clear();
        std::string read, write, direction, next;
        int column = 1;
        bool comment = false;
        bool content = false;

        for (const char ch : line) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == ';')
                comment = true;
            if (comment)
                continue;
            switch (column) {
            case 1:
            case 2:
            case 4:
                if (c == '\t') {
                    ++column;
                } else if (!IsDropped(c)) {
                    std::string& field = column == 1 ? state : column == 2 ? read : direction;
                    field += column == 4 ? LowerAscii(ch) : ch;
                    content = true;
                }
                break;
            case 3:
                // Only a comma leaves column 3. A tab here is below 21 and is dropped, so
                // "0,rechts" gives the symbol "0" and the direction "rechts".
                if (c == ',') {
                    column = 4;
                } else if (!IsDropped(c)) {
                    write += ch;
                    content = true;
                }
                break;
            default:
                // Dropped bytes count as content here, so a further tab in column 5 is enough to
                // make the line an instruction.
                content = true;
                if (!IsDropped(c))
                    next += ch;
                break;
            }
        }

        if (!content)
            continue; // a comment or separators only: the next line inherits ""
        if (state.empty())
            state = previous;
        // The start marker is taken before the end marker is looked at.
        if (!state.empty() && state.front() == '*') {
            state.erase(0, 1);
            StartState = state;
        }
        if (!state.empty() && state.front() == '#') {
            state.erase(0, 1);
            EndState = state;
            EndMarked = true;
        }
        Instructions.push_back(std::make_unique<tqdlInstruction>(
            tqdlInstruction{state, read, write, IsLeftWord(direction), next}));
        InstructionLines.push_back(lineNumber);
    }
    BuildIndex();
}
