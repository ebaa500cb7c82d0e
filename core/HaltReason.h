#pragma once

#include <cstdint>
#include <string>

enum class THaltReason {
    None,          // not halted: the machine can still step
    EndState,      // halted in the end state
    NoInstruction, // halted in another state: nothing for the state and the symbol read
    LeftEdge,      // the head left the tape on the left
};

// Read off the fields a halted machine leaves (TQuendal's or TFastMachine's).
THaltReason HaltReasonOf(bool halted, int64_t position, const std::string& state,
                         const std::string& endState);

// German, with state and symbol shown as they are; empty for None.
std::string HaltReasonText(THaltReason reason, const std::string& state, const std::string& lastRead);
