/*
 * Checks how a machine's halted flag, position, state and end state are turned into a halt reason,
 * and how a reason is worded for the user. The table fixes the precedence: a machine still running
 * has no reason whatever its other fields say, and a position of -1 outranks having reached the
 * end state.
 */
#include "HaltReason.h"
#include "Messages.h"

#include <gtest/gtest.h>

namespace {

struct ReasonCase {
    const char* name;
    // Googletest finds this through the argument's type and prints the case's name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }
    bool halted;
    int64_t position;
    std::string state, endState;
    THaltReason expected;
};

class HaltReasons : public testing::TestWithParam<ReasonCase> {};

TEST_P(HaltReasons, readOffTheMachinesFields)
{
    const ReasonCase& c = GetParam();
    EXPECT_EQ(HaltReasonOf(c.halted, c.position, c.state, c.endState), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HaltReasons,
    testing::Values(ReasonCase{"running", false, 3, "a", "a", THaltReason::None},
                    ReasonCase{"runningLeftOfTheTapeIsImpossibleButStillRunning", false, -1, "a", "b",
                               THaltReason::None},
                    ReasonCase{"inTheEndState", true, 3, "e", "e", THaltReason::EndState},
                    ReasonCase{"emptyStateIsTheEmptyEndState", true, 0, "", "", THaltReason::EndState},
                    ReasonCase{"inAnotherState", true, 3, "a", "e", THaltReason::NoInstruction},
                    ReasonCase{"leftEdgeEvenInTheEndState", true, -1, "e", "e", THaltReason::LeftEdge}));

TEST(HaltReasonText, namesStateAndSymbolLiterally)
{
    // State and symbol must appear unchanged even if they look like placeholders: filling in one
    // after the other would put the symbol in place of the %2 inside the state.
    EXPECT_EQ(HaltReasonText(THaltReason::None, "a", "b"), "");
    EXPECT_EQ(HaltReasonText(THaltReason::EndState, "a", "b"), "Endzustand erreicht");
    EXPECT_EQ(HaltReasonText(THaltReason::LeftEdge, "a", "b"), "Band nach links verlassen");
    EXPECT_EQ(HaltReasonText(THaltReason::NoInstruction, "%2 &x", ""),
              "Kein Befehl f\xC3\xBCr Zustand \"%2 &x\" und Zeichen \"\"");
}

} // namespace
