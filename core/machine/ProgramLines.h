#pragma once

#include "LineList.h"
#include "QuendalImpl.h"

#include <cstdint>
#include <string>
#include <vector>

// One instruction line of a program text, read exactly as LoadProgram reads
// it, with what LoadProgram throws away kept beside it for the check.
struct TProgramLine {
    int64_t Number = 0;          // 1-based line of the text
    tqdlInstruction Instruction; // as LoadProgram appends it
    std::string Direction;       // column 4 as written, control bytes dropped
    std::string DirectionWord;   // the same lower-cased, as the machine compares it
    bool Separated = false;      // a tab ended column 1 before any comment
    bool OwnState = false;       // column 1 was written here, not taken from the line before
    bool SetsStart = false;      // this line's "*" set the start state ...
    bool SetsEnd = false;        // ... or its "#" the end state
    std::string StartName;       // to this name
    std::string EndName;
};

struct TProgramLines {
    std::vector<TProgramLine> Lines; // one per instruction, in text order
    bool HasStart = false;           // some line set the start state
    bool HasEnd = false;
    std::string StartState; // the last one set, as LoadProgram leaves it
    std::string EndState;
};

TProgramLines ReadProgramLines(const TLineList& lines);
