/*
 * Checks how a halt is explained: first the decision from plain field values, then whole programs
 * run to their halt, then the wording of each message. The program cases go through both TQuendal
 * and TFastMachine, whose fields are fed to the same HaltReasonOf, so a difference in the reason
 * comes from the fields the two machines end with. Expected texts are German and compared byte for
 * byte.
 */
#include "Engine.h"
#include "FastMachine.h"
#include "HaltReason.h"
#include "MachineFields.h"
#include "Messages.h"

#include <gtest/gtest.h>

namespace {

struct ReasonCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case name when a check
    // fails, not the raw bytes of the struct.
    friend void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }
    bool halted;
    // Negative means the head has left the tape on the left.
    int64_t position;
    std::string state, endState;
    // Tells an end state marked as the empty string from no mark at all; endState is "" in both.
    bool endMarked;
    THaltReason expected;
};

class HaltReasons : public testing::TestWithParam<ReasonCase> {};

TEST_P(HaltReasons, readOffTheMachinesFields)
{
    const ReasonCase& c = GetParam();
    EXPECT_EQ(HaltReasonOf(c.halted, c.position, c.state, c.endState, c.endMarked), c.expected);
}

// The order of the checks shows here: not halted gives None even at position -1, and a halted
// machine at -1 gives LeftEdge even though state and endState are both "e".
INSTANTIATE_TEST_SUITE_P(
    Cases, HaltReasons,
    testing::Values(ReasonCase{"running", false, 3, "a", "a", true, THaltReason::None},
                    ReasonCase{"runningLeftOfTheTapeIsImpossibleButStillRunning", false, -1, "a", "b", true,
                               THaltReason::None},
                    ReasonCase{"inTheEndState", true, 3, "e", "e", true, THaltReason::EndState},
                    ReasonCase{"emptyStateMarkedByHashAlone", true, 0, "", "", true, THaltReason::EndState},
                    ReasonCase{"emptyStateNobodyMarked", true, 0, "", "", false, THaltReason::NoInstruction},
                    ReasonCase{"inAnotherState", true, 3, "a", "e", true, THaltReason::NoInstruction},
                    ReasonCase{"leftEdgeEvenInTheEndState", true, -1, "e", "e", true, THaltReason::LeftEdge}));

// Program texts as students hand them in, run on the tape "0" with the blank "_".
struct ProgramCase {
    const char* name;
    friend void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }
    TLineList program;
    THaltReason reason;
    std::string text;
    // Includes the step that finds the halt, so an empty program ends at 1, not 0.
    int64_t steps;
};

class ProgramReasons : public testing::TestWithParam<ProgramCase> {};

// The window steps TQuendal, quendal-run a TFastMachine: both must name the same reason.
TEST_P(ProgramReasons, windowAndRunnerNameTheSameTruthfulReason)
{
    const ProgramCase& c = GetParam();
    const auto stepped = Loaded(c.program, {"0", "_"});
    // Has no step limit, so each case must halt or the test hangs.
    while (!stepped->Halted)
        stepped->Step();
    const TQuendal& m = *stepped;
    const THaltReason reason = HaltReasonOf(m.Halted, m.Position, m.State, m.EndState, m.EndMarked);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(HaltReasonText(reason, m.State, m.LastRead), c.text);
    EXPECT_EQ(m.Steps, c.steps);

    TFastMachine fast(*Loaded(c.program, {"0", "_"}));
    // The limit of 100 lies well above the 2 steps the longest case takes.
    RunEngine(fast, TEngineKind::Auto, 100);
    EXPECT_EQ(HaltReasonOf(fast.Halted(), fast.Position(), fast.State(), fast.EndState(), fast.EndMarked()), c.reason);
    // The end mark must also survive the way back into a TQuendal.
    TQuendal stored;
    fast.StoreInto(stored);
    EXPECT_EQ(stored.EndMarked, m.EndMarked);
}

const std::string NothingFor = "Kein Befehl f\xC3\xBCr Zustand \"\" und Zeichen ";

// With "*s\t0\t1,r\t" the first step writes 1, moves right and enters the empty state; the second
// reads the blank "_" and halts, hence 2 steps. Only a lone "#" makes that empty state an end
// state.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramReasons,
    testing::Values(ProgramCase{"emptyProgram", {}, THaltReason::NoInstruction, NothingFor + "\"0\"", 1},
                    ProgramCase{"tapeHandedInAsProgram", {"0", "1", "1", "_"}, THaltReason::NoInstruction,
                                NothingFor + "\"0\"", 1},
                    ProgramCase{"emptyNextStateColumn", {"*s\t0\t1,r\t"}, THaltReason::NoInstruction,
                                NothingFor + "\"_\"", 2},
                    ProgramCase{"otherEndStateMarked", {"*s\t0\t1,r\t", "#ok"}, THaltReason::NoInstruction,
                                NothingFor + "\"_\"", 2},
                    ProgramCase{"hashAloneMarksTheEmptyState", {"*s\t0\t1,r\t", "#"}, THaltReason::EndState,
                                "Endzustand erreicht", 2},
                    ProgramCase{"namedEndState", {"*s\t0\t1,r\tok", "#ok"}, THaltReason::EndState,
                                "Endzustand erreicht", 2}));

TEST(HaltReasonText, namesStateAndSymbolLiterally)
{
    EXPECT_EQ(HaltReasonText(THaltReason::None, "a", "b"), "");
    EXPECT_EQ(HaltReasonText(THaltReason::EndState, "a", "b"), "Endzustand erreicht");
    EXPECT_EQ(HaltReasonText(THaltReason::LeftEdge, "a", "b"), "Band nach links verlassen");
    // A state that looks like a placeholder must come out unchanged, and an empty symbol still
    // gets its quotes.
    EXPECT_EQ(HaltReasonText(THaltReason::NoInstruction, "%2 &x", ""),
              "Kein Befehl f\xC3\xBCr Zustand \"%2 &x\" und Zeichen \"\"");
}

} // namespace
