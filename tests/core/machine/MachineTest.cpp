/*
 * Steps small machines and checks their public fields: tape, head, state, counters and the last
 * instruction. A step first extends the tape if the head is past its end, then looks for an
 * instruction, and either halts or writes, moves and changes state. The step that finds no
 * instruction still counts. Moving left of cell 0 also halts, with a message.
 */
#include "Messages.h"
#include "QuendalImpl.h"
#include "SampleMachine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The message handler holds this, so an object must stay where it was built: the handler of a copy
// would still write to the old messages. Reset comes last because it sets State from the start
// state that LoadProgram found.
struct LoadedMachine {
    TQuendal machine;
    std::vector<std::string> messages;

    LoadedMachine(const TLineList& program, const TLineList& tape)
    {
        machine.ShowMessage = [this](const std::string& text) { messages.push_back(text); };
        machine.LoadProgram(program);
        machine.LoadTape(tape);
        machine.Reset();
    }

    // The limit ends programs that would run forever, so that the checks afterwards fail instead
    // of the test hanging.
    void RunToHalt(int64_t limit = 1000)
    {
        while (!machine.Halted && machine.Steps < limit)
            machine.Step();
    }
};

} // namespace

TEST(Machine, sampleProgramErasesTheOnesAndHaltsOnStepEleven)
{
    LoadedMachine m(SampleProgramLines(), SampleTapeLines());
    // Steps 1 to 9 each turn a 1 into 0 and stay in state 1. Step 10 reads the 0 in cell 9 and
    // enters state 2, and step 11 finds nothing to run and halts.
    for (int step = 1; step <= 9; ++step) {
        m.machine.Step();
        EXPECT_EQ(m.machine.State, "1") << "step " << step;
        EXPECT_EQ(m.machine.Tape[step - 1], "0");
    }
    m.machine.Step();
    EXPECT_EQ(m.machine.State, "2");
    EXPECT_FALSE(m.machine.Halted);
    m.machine.Step();

    const TQuendal& q = m.machine;
    EXPECT_TRUE(q.Halted);
    EXPECT_EQ(q.Steps, 11);
    EXPECT_EQ(q.Position, 10);
    EXPECT_EQ(q.State, "2");
    EXPECT_EQ(q.LastRead, "0");
    EXPECT_EQ(q.LastWritten, "0");
    EXPECT_FALSE(q.LastMoveLeft);
    TLineList expected(13, "0");
    expected.insert(expected.end(), {"1", "0", "0", "1", "0"});
    EXPECT_EQ(q.Tape, expected);
    EXPECT_TRUE(m.messages.empty());
}

TEST(Machine, lastLineFollowsTheExecutedInstructionAndSurvivesTheHaltingStep)
{
    LoadedMachine m(SampleProgramLines(), SampleTapeLines());
    // InstructionLines gives each instruction's line in the program, counted from 1; a LastLine of
    // 0 means that none has run yet.
    EXPECT_EQ(m.machine.InstructionLines, (std::vector<int64_t>{8, 9, 10}));
    EXPECT_EQ(m.machine.LastLine, 0);
    m.machine.Step();
    EXPECT_EQ(m.machine.LastLine, 8);
    m.RunToHalt();
    EXPECT_EQ(m.machine.Steps, 11);
    EXPECT_EQ(m.machine.LastLine, 9) << "the halting step executes nothing";
    m.machine.Reset();
    EXPECT_EQ(m.machine.LastLine, 0);

    // Lines count as given, empty ones included; a left-edge step executed its instruction.
    LoadedMachine left({"", "*a\t0\tx,l\tb"}, {"0"});
    left.machine.Step();
    EXPECT_TRUE(left.machine.Halted);
    EXPECT_EQ(left.machine.LastLine, 2);
}

TEST(Machine, newMachineIsEmptyAndHaltsOnFirstStepWithTwoEmptyCells)
{
    TQuendal q;
    EXPECT_TRUE(q.State.empty() && q.Blank.empty() && q.Tape.empty() && q.Instructions.empty());
    EXPECT_EQ(q.Steps, 0);
    EXPECT_EQ(q.Position, 0);
    EXPECT_FALSE(q.Halted);
    EXPECT_FALSE(q.LastMoveLeft);

    // With no cells, position 0 is already past the end, so two cells with the empty blank are
    // appended before the machine halts.
    q.Step();
    EXPECT_TRUE(q.Halted);
    EXPECT_EQ(q.Steps, 1);
    EXPECT_EQ(q.Tape, TLineList({"", ""}));
    EXPECT_EQ(q.LastRead, "");
}

TEST(Machine, tapeGrowsByTwoBlankCellsWhenTheHeadIsPastTheEnd)
{
    LoadedMachine m({"*s\ta\tb,r\ts", "s\t_\tc,r\ts"}, {"a", "_"});
    m.machine.Step(); // a -> b, head on the blank cell 1
    m.machine.Step(); // _ -> c, head on 2 == number of cells
    EXPECT_EQ(m.machine.Tape, TLineList({"b", "c"}));
    // Blanks are appended as cells 2 and 3, then cell 2 is overwritten with c and the head moves
    // to 3.
    m.machine.Step();
    EXPECT_EQ(m.machine.Tape, TLineList({"b", "c", "c", "_"}));
    EXPECT_EQ(m.machine.Position, 3);
    EXPECT_EQ(m.machine.LastRead, "_");
}

TEST(Machine, haltingStepIsCountedButWritesAndMovesNothing)
{
    LoadedMachine m({"*s\ta\tb,r\ts"}, {"a", "x"});
    m.machine.Step();
    m.machine.Step(); // reads "x": no instruction
    const TQuendal& q = m.machine;
    EXPECT_TRUE(q.Halted);
    EXPECT_EQ(q.Steps, 2);
    EXPECT_EQ(q.Position, 1);
    EXPECT_EQ(q.LastRead, "x");
    // LastWritten still tells of step 1, while LastRead already holds the symbol that stopped the
    // machine.
    EXPECT_EQ(q.LastWritten, "b");
    EXPECT_EQ(q.Tape, TLineList({"b", "x"}));

    m.machine.Step(); // halted: nothing changes, not even the count
    EXPECT_EQ(q.Steps, 2);
    EXPECT_EQ(q.Tape, TLineList({"b", "x"}));
}

TEST(Machine, haltingStepPastTheEndKeepsTheAppendedBlanks)
{
    // The only tape line is both cell 0 and the blank, so the appended cells hold a.
    LoadedMachine m({"*s\ta\tb,r\tt"}, {"a"});
    m.machine.Step();
    m.machine.Step();
    EXPECT_TRUE(m.machine.Halted);
    EXPECT_EQ(m.machine.Steps, 2);
    EXPECT_EQ(m.machine.Tape, TLineList({"b", "a", "a"}));
}

TEST(Machine, endStateHaltsEvenWhenAnInstructionWouldMatch)
{
    LoadedMachine m({"*s\ta\ta,r\te", "#e\ta\tz,r\te"}, {"a", "a"});
    m.RunToHalt();
    EXPECT_EQ(m.machine.Steps, 2);
    EXPECT_EQ(m.machine.State, "e");
    EXPECT_EQ(m.machine.Tape, TLineList({"a", "a"}));
}

TEST(Machine, lastMatchingInstructionWins)
{
    LoadedMachine m({"*s\ta\tfirst,r\tx", "s\ta\tsecond,l\ty", "s\tb\tother,r\tz"}, {"q", "a"});
    // Starting on cell 1 leaves room for the left move; from cell 0 it would halt at the edge.
    m.machine.Position = 1;
    m.machine.Step();
    EXPECT_EQ(m.machine.Tape[1], "second");
    EXPECT_EQ(m.machine.State, "y");
    EXPECT_TRUE(m.machine.LastMoveLeft);
    EXPECT_EQ(m.machine.Position, 0);
}

TEST(Machine, leavingTheTapeOnTheLeftHaltsAndReportsOnce)
{
    LoadedMachine m({"*s\ta\tb,l\tt"}, {"a"});
    m.machine.Step();
    const TQuendal& q = m.machine;
    EXPECT_TRUE(q.Halted);
    // The instruction is carried out in full all the same: cell 0 holds b and the state is t.
    EXPECT_EQ(q.Position, -1);
    EXPECT_EQ(q.State, "t");
    EXPECT_EQ(q.Tape, TLineList({"b"}));
    EXPECT_TRUE(q.LastMoveLeft);
    ASSERT_EQ(m.messages, std::vector<std::string>({msg::LeftEdge}));

    m.machine.Step();
    EXPECT_EQ(q.Steps, 1);
    EXPECT_EQ(m.messages.size(), 1u);
}

TEST(Machine, leftEdgeIsReportedWhileTheMachineAlreadyStandsHalted)
{
    TQuendal q;
    bool haltedDuringMessage = false;
    // The handler looks at the machine from inside Step, so Halted must be set before the message
    // goes out.
    q.ShowMessage = [&](const std::string&) { haltedDuringMessage = q.Halted; };
    q.LoadProgram({"*s\t\t,l\ts"});
    q.Reset();
    q.Step();
    EXPECT_TRUE(haltedDuringMessage);
}

TEST(Machine, resetKeepsTheWrittenTapeAndLoadTapeRestoresIt)
{
    LoadedMachine m(SampleProgramLines(), SampleTapeLines());
    m.RunToHalt();
    m.machine.Reset();
    EXPECT_EQ(m.machine.Steps, 0);
    EXPECT_EQ(m.machine.Position, 0);
    EXPECT_FALSE(m.machine.Halted);
    EXPECT_EQ(m.machine.State, "1");
    // Cell 0 held a 1 before the run; Reset does not bring it back.
    EXPECT_EQ(m.machine.Tape[0], "0");
    EXPECT_EQ(m.machine.LastRead, "0");

    m.machine.LoadTape(SampleTapeLines());
    EXPECT_EQ(m.machine.Tape, SampleTapeLines());
}

TEST(Machine, loadTapeTakesTheLastLineAsBlankAndKeepsTheRunState)
{
    TQuendal q;
    q.Position = 5;
    q.Steps = 7;
    q.State = "z";
    q.Halted = true;
    q.LoadTape({"a", "b", "B"});
    EXPECT_EQ(q.Blank, "B");
    EXPECT_EQ(q.Position, 5);
    EXPECT_EQ(q.Steps, 7);
    EXPECT_EQ(q.State, "z");
    EXPECT_TRUE(q.Halted);
    q.LoadTape({});
    EXPECT_EQ(q.Blank, "");
    EXPECT_TRUE(q.Tape.empty());
}

TEST(Machine, stepFindsTheWinnerInALargeTableAndFollowsOutsideChanges)
{
    TLineList program{"*s0\ta\ta,r\ts1"};
    // Each state from s1 to s4999 has two instructions for a, of which the first would lead to
    // nowhere. States s0 to s4999 make 5000 moves, and the halt in s5000 is step 5001.
    for (int i = 1; i < 5000; ++i) {
        const std::string state = std::string("s").append(std::to_string(i));
        program.push_back(state + "\ta\tlost,r\tnowhere");
        program.push_back(state + "\ta\ta,r\ts" + std::to_string(i + 1));
    }
    LoadedMachine m(program, {"a"});
    m.RunToHalt(100000);
    EXPECT_EQ(m.machine.State, "s5000");
    EXPECT_EQ(m.machine.Steps, 5001);
    EXPECT_EQ(std::count(m.machine.Tape.begin(), m.machine.Tape.end(), "lost"), 0);

    // The table is public; an instruction appended by hand takes part too.
    m.machine.Instructions.push_back(
        std::make_unique<tqdlInstruction>(tqdlInstruction{"s5000", "a", "hand", false, "done"}));
    // The machine halted because s5000 had no instruction. With Halted cleared, the next step
    // finds the new one only if its lookup does not rely on an older state of the table.
    m.machine.Halted = false;
    m.machine.Step();
    EXPECT_EQ(m.machine.State, "done");
}

TEST(Machine, statesAndSymbolsAreComparedByteForByte)
{
    // Length-prefixed keys: ("ab","c") must not be confused with ("a","bc").
    LoadedMachine m({"*a\tbc\tX,r\tq", "ab\tc\tY,r\tq"}, {"bc"});
    // Joined without lengths, both keys would be abc, and the later line would win and write Y.
    m.machine.Step();
    EXPECT_EQ(m.machine.Tape[0], "X");

    LoadedMachine caseSensitive({"*s\tA\tX,r\tq"}, {"a"});
    caseSensitive.machine.Step();
    EXPECT_TRUE(caseSensitive.machine.Halted);
}
