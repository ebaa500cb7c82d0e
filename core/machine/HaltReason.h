#pragma once

#include <cstdint>
#include <string>

enum class THaltReason {
    None,          // not halted: the machine can still step
    EndState,      // halted in the end state that the program marks with "#"
    NoInstruction, // halted elsewhere, or in an end state no "#" marks: nothing for the state and the symbol read
    LeftEdge,      // the head left the tape on the left
};

// Read off the fields a halted machine leaves (TQuendal's or TFastMachine's).
// A program without "#" still halts in the empty state, but it has not reached
// an end state it named: an empty file must not pass for a finished program.
THaltReason HaltReasonOf(bool halted, int64_t position, const std::string& state,
                         const std::string& endState, bool endMarked);

// German, with state and symbol shown as they are; empty for None.
std::string HaltReasonText(THaltReason reason, const std::string& state, const std::string& lastRead);
