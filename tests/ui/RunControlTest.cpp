/*
 * Drives Start, Pause, Reset and single steps, by clicks or by calling the handlers, and checks
 * the status labels, the tape picture, the timer and the boxes. Boxes are recorded and do not
 * block; the WhileOpen hook runs while one counts as open, so a test can look at the window at
 * that moment or let ticks arrive beneath it. Loading a program leaves the tape picture alone
 * until a step is made.
 */
#include "SampleMachine.h"
#include "WindowFixture.h"

#include <QScrollBar>

namespace {
const QRgb Yellow = qRgb(255, 255, 0);
const QRgb Silver = qRgb(192, 192, 192);
const TLineList MovesLeftAtOnce = {"*a\t1\t1,links\ta"};
} // namespace

TEST_F(WindowTest, sampleRunTicksElevenTimesThenStopsAndShowsTheTape)
{
    form->edt_interval->setText("1");
    form->but_startClick();
    // In order: state, position, steps, symbol read, symbol written and move. The last three stay
    // empty until a step has been made.
    EXPECT_EQ(Status(), QStringList({"1", "0", "0", "", "", ""}));
    EXPECT_TRUE(form->Timer->Enabled());
    EXPECT_FALSE(form->img_tape->HasPicture()); // Start does not draw

    QStringList atBox;
    boxes.WhileOpen = [&](const QString&) { atBox = Status(); };
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1));
    ASSERT_TRUE(WaitForReferenceTicks(1, 10)); // ten intervals without a further tick
    EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{false, ProgramEnded, 0}}));
    EXPECT_EQ(atBox, QStringList({"2", "10", "11", "0", "0", "rechts"}));
    EXPECT_EQ(form->FMachine->Steps, 11);
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(form->but_pause->text(), "&Pause");

    // A tape of n cells is 27 * n + 5 wide, here 27 * 18 + 5 = 491; the 59 of the empty machine
    // further down is two cells.
    EXPECT_EQ(form->img_tape->Width(), 491);
    EXPECT_EQ(form->img_tape->Height(), 40);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(CellColour(i), i == 10 ? Yellow : Silver) << i;
    EXPECT_EQ(qAlpha(form->img_tape->Pixels().pixel(1, 20)), 0); // white shows the window through
}

TEST_F(WindowTest, stepRightAfterStartUpHaltsTheEmptyMachine)
{
    bool pictureWhileOpen = true;
    boxes.WhileOpen = [&](const QString&) { pictureWhileOpen = form->img_tape->HasPicture(); };
    form->Button1->click();
    EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{false, ProgramEnded, 0}}));
    EXPECT_EQ(Status(), QStringList({"", "0", "1", "", "", "rechts"}));
    EXPECT_FALSE(pictureWhileOpen); // the tape is drawn once the box is closed
    EXPECT_EQ(form->img_tape->Width(), 59);
    EXPECT_EQ(CellColour(0), Yellow);
    EXPECT_EQ(CellColour(1), Silver);
    EXPECT_FALSE(form->Timer->Enabled());

    form->Button1->click(); // halted: the box again, the tape unchanged
    EXPECT_EQ(boxes.Count(ProgramEnded), 2);
    EXPECT_EQ(form->FMachine->Steps, 1);
}

TEST_F(WindowTest, resetLoadsTheEditorsWithoutTouchingTheDisplayThenStepRunsTheFirstInstruction)
{
    form->but_resetClick();
    // The labels still hold the texts they start with, which shows that Reset wrote to none of
    // them.
    EXPECT_EQ(Status(), QStringList({"lab_state", "lab_state", "lab_state", "lab_read", "lab_written", "lab_move"}));
    EXPECT_FALSE(form->img_tape->HasPicture());
    form->Button1Click();
    EXPECT_EQ(Status(), QStringList({"1", "1", "1", "1", "0", "rechts"}));
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_FALSE(form->Timer->Enabled());
}

TEST_F(WindowTest, tapeViewKeepsTheOldPictureAcrossResetUntilTheNextStep)
{
    form->but_resetClick();
    form->Button1Click();
    // 60 cells instead of 18, so the width tells which tape the picture shows: 491 for the old
    // one, 27 * 60 + 5 = 1625 for the new.
    UseProgram({"*a\tx\tx,r\ta"}, TLineList(60, "x"));
    form->but_resetClick();
    // Scrolling to where the old picture has no pixels yet still paints the old tape.
    form->ScrollBox1->resize(200, 89);
    form->ScrollBox1->horizontalScrollBar()->setValue(300);
    EXPECT_EQ(form->img_tape->Width(), 491);
    // The picture holds only a part of the tape, and that part has moved along with the scrolling.
    EXPECT_GT(form->img_tape->Part().Left, 200);
    EXPECT_EQ(CellColour(11), Silver);
    EXPECT_EQ(form->ScrollBox1->horizontalScrollBar()->maximum(), 4 + 491 - form->ScrollBox1->viewport()->width());
    form->Button1Click();
    EXPECT_EQ(form->img_tape->Width(), 27 * 60 + 5);
    form->ScrollBox1->horizontalScrollBar()->setValue(0);
    EXPECT_EQ(CellColour(0), Silver);
    EXPECT_EQ(CellColour(1), Yellow);
}

TEST_F(WindowTest, pauseTogglesTheTimerAndItsCaption)
{
    form->but_startClick();
    form->but_pauseClick();
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(form->but_pause->text(), "&Go On");
    form->but_pauseClick();
    EXPECT_TRUE(form->Timer->Enabled());
    EXPECT_EQ(form->but_pause->text(), "&Pause");
    // Brings the caption to "&Go On" first; otherwise the check after Start would pass even if
    // Start left the caption alone.
    form->but_pauseClick();
    form->but_startClick(); // Start and Reset set the caption back
    EXPECT_EQ(form->but_pause->text(), "&Pause");
    form->but_pauseClick();
    form->but_resetClick();
    EXPECT_EQ(form->but_pause->text(), "&Pause");
    EXPECT_FALSE(form->Timer->Enabled());
}

// With the timer off, Pause switches it on, without Start or Reset before it. The empty machine
// then halts at its first step.
TEST_F(WindowTest, pauseRightAfterStartUpRunsTheEmptyMachineToItsEnd)
{
    form->edt_interval->setText("1");
    form->but_pauseClick();
    EXPECT_TRUE(form->Timer->Enabled());
    EXPECT_EQ(form->but_pause->text(), "&Pause");
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1));
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(form->FMachine->Steps, 1);
}

// The left-edge box opens inside the tick's step while the timer still runs.
TEST_F(WindowTest, leftEdgeBoxLetsOneFurtherTickEndTheRunOnTopOfIt)
{
    UseProgram(MovesLeftAtOnce, {"1"});
    form->edt_interval->setText("1");
    QString positionWhenEnded;
    // Runs again for the end box that opens inside the wait for the left edge box, and takes the
    // other branch there.
    boxes.WhileOpen = [&](const QString& text) {
        if (text == LeftEdge) {
            ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1)); // a tick arrives underneath
            ASSERT_TRUE(WaitForReferenceTicks(1, 10)); // and no further one
        } else {
            positionWhenEnded = form->lab_position->text();
        }
    };
    form->but_startClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 2));
    ASSERT_TRUE(WaitForReferenceTicks(1, 10));
    // The left edge box comes first, then an end box on top of it at depth 1 from the tick
    // beneath, then one at depth 0 after the left edge box has closed. The step count of 1 shows
    // that the tick beneath made no step of its own.
    EXPECT_EQ(boxes.Shown,
        (std::vector<TShownBox>{{false, LeftEdge, 0}, {false, ProgramEnded, 1}, {false, ProgramEnded, 0}}));
    EXPECT_EQ(positionWhenEnded, "-1");
    EXPECT_EQ(form->FMachine->Steps, 1);
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(CellColour(0), Silver); // no yellow cell with the head off the tape
}

TEST_F(WindowTest, leftEdgeBoxClosedWithinOneIntervalOrAfterStepGivesOneEndBox)
{
    for (const bool timer : {true, false}) {
        SCOPED_TRACE(timer ? "timer" : "step");
        boxes.Shown.clear();
        UseProgram(MovesLeftAtOnce, {"1"});
        // Long enough for the left edge box to be closed before the next tick when the timer runs,
        // as the hook then returns at once.
        form->edt_interval->setText("50");
        boxes.WhileOpen = [&](const QString& text) {
            if (text == LeftEdge && !timer) {
                // Reset left the timer off, so waiting with the box open lets no tick in.
                ASSERT_TRUE(WaitForReferenceTicks(50, 3)); // three intervals: still no tick
            }
        };
        if (timer) {
            form->but_startClick();
        } else {
            form->but_resetClick();
            form->Button1Click();
        }
        ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1));
        // Gives a surplus end box time to appear before the list is compared.
        ASSERT_TRUE(WaitForReferenceTicks(50, 3));
        EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{false, LeftEdge, 0}, {false, ProgramEnded, 0}}));
        EXPECT_EQ(Status(), QStringList({"a", "-1", "1", "1", "1", "links"}));
    }
}

TEST_F(WindowTest, failureInsideAHandlerShowsTheErrorBoxAndTheWindowGoesOn)
{
    form->but_resetClick();
    form->FMachine->Position = -5; // no cell there: the step fails
    form->Button1->click();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].Error);
    // Loads the machine afresh and so replaces the bad position; the step after it works and moves
    // the head to cell 1.
    form->but_resetClick();
    form->Button1->click();
    EXPECT_EQ(Status()[1], "1");
}
