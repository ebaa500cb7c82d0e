#include "HaltReason.h"

#include "Messages.h"

THaltReason HaltReasonOf(bool halted, int64_t position, const std::string& state, const std::string& endState,
                         bool endMarked)
{
    if (!halted)
        return THaltReason::None;
    // The left edge first: a move off the tape may well have entered the end state.
    if (position < 0)
        return THaltReason::LeftEdge;
    return endMarked && state == endState ? THaltReason::EndState : THaltReason::NoInstruction;
}

std::string HaltReasonText(THaltReason reason, const std::string& state, const std::string& lastRead)
{
    switch (reason) {
    case THaltReason::EndState:
        return msg::HaltEndState;
    case THaltReason::NoInstruction:
        return msg::FormatAll(msg::HaltNoInstruction, {state, lastRead});
    case THaltReason::LeftEdge:
        return msg::HaltLeftEdge;
    default:
        return {};
    }
}
