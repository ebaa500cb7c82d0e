/*
 * Runs the machine one step at a time on a tape of strings. Once program and tape are loaded,
 * Reset puts the head on cell 0 and copies StartState, so it has to follow LoadProgram. Step then
 * looks up state and symbol in a hash index, writes, moves and repeats per call until Halted is
 * set.
 */
#include "QuendalImpl.h"

#include "FreeListItems.h"
#include "Messages.h"

namespace {

// The state's length goes first so that ("ab", "c") and ("a", "bc") differ.
void MakeKey(std::string& key, const std::string& state, const std::string& symbol)
{
    const size_t length = state.size();
    key.assign(reinterpret_cast<const char*>(&length), sizeof length);
    key += state;
    key += symbol;
}

} // namespace

TQuendal::~TQuendal()
{
    FreeListItems(Instructions);
}

void TQuendal::LoadTape(const TLineList& lines)
{
    Tape = lines;
    // The last line is both a cell and the blank: a tape ending in "0" grows by "0" cells.
    Blank = Tape.empty() ? std::string() : Tape.back();
}

void TQuendal::Reset()
{
    Position = 0;
    Steps = 0;
    Halted = false;
    State = StartState;
    LastLine = 0;
}

void TQuendal::BuildIndex()
{
    FIndex.clear();
    for (size_t i = 0; i < Instructions.size(); ++i) {
        MakeKey(FKey, Instructions[i]->State, Instructions[i]->ReadSymbol);
        FIndex[FKey] = i; // a later instruction wins
    }
    FIndexedCount = Instructions.size();
}

size_t TQuendal::FindInstruction()
{
    // Instructions is public; a table changed from outside is indexed afresh.
    if (FIndexedCount != Instructions.size())
        BuildIndex();
    MakeKey(FKey, State, LastRead);
    const auto found = FIndex.find(FKey);
    return found == FIndex.end() ? NoInstruction : found->second;
}

int64_t TQuendal::LineOf(size_t instruction) const
{
    return instruction < InstructionLines.size() ? InstructionLines[instruction] : 0;
}

void TQuendal::Step()
{
    if (Halted)
        return;
    ++Steps;

    const auto cells = static_cast<int64_t>(Tape.size());
    // Position 5 on 5 cells adds 5 - 5 + 2 = 2 blanks, leaving one cell beyond the head. Growing
    // comes before the reference below is taken, as an insert may move the cells.
    if (Position > cells - 1)
        Tape.insert(Tape.end(), static_cast<size_t>(Position - cells + 2), Blank);

    // at() so that a Position set below 0 from outside fails cleanly.
    std::string& cell = Tape.at(static_cast<size_t>(Position));
    LastRead = cell;

    Current.State = EndState; // marks "nothing matched"
    const size_t match = FindInstruction();
    if (match != NoInstruction)
        Current = *Instructions[match];
    // An instruction found for the end state halts too, before it writes or moves, though the step
    // is already counted.
    if (Current.State == EndState) {
        Halted = true;
        return;
    }

    cell = Current.WriteSymbol;
    LastWritten = Current.WriteSymbol;
    LastMoveLeft = Current.MoveLeft;
    State = Current.NextState;
    LastLine = LineOf(match);
    Position += Current.MoveLeft ? -1 : 1;
    // The instruction has run in full by now, so Position stays at -1 and LastLine names it.
    if (Position < 0) {
        Halted = true;
        if (ShowMessage)
            ShowMessage(msg::LeftEdge);
    }
}
