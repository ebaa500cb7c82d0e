/*
 * Drives the main window's real widgets to check the help given around the program editor: marks
 * and tooltips for findings, the background on the executed line, the label with the halt reason,
 * and keyboard and accessibility details. A change of the program schedules a check for a moment
 * later, so a test either forces it with CheckNow() or waits until CheckPending() turns false.
 * Stepping goes through the form's own button handlers, and after Start the timer is switched off
 * so that the explicit clicks decide how far the machine gets. Line numbers are counted from 1
 * here, while Qt's text blocks count from 0.
 */
#include "HaltReason.h"
#include "ProgramEditorAid.h"
#include "SampleMachine.h"
#include "WindowFixture.h"

#include <QCheckBox>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QScrollArea>
#include <QTextBlock>
#include <QToolTip>

namespace {

const TLineList LeavesLeft = {";geht nach links", "*a\t1\t1,links\ta"};
// Knows the symbol 1 alone: on the tape 1, x&y the first step moves right and the second finds
// nothing to execute.
const TLineList NoInstructionForX = {"*a\t1\t1,r\ta"};

class EditorAidTest : public WindowTest {
  protected:
    TProgramEditorAid& Aid() { return *form->FProgramAid; }

    // The line on a coloured background, 0 if none; checks that there is at most one.
    int64_t HighlightedLine()
    {
        // The highlight is an extra selection, which Qt draws without touching the user's cursor
        // or the document.
        const auto selections = form->memo_program->extraSelections();
        EXPECT_LE(selections.size(), 1);
        // Ties the model to the display: a line reported as executed must be visible as a
        // selection, and 0 must leave none.
        EXPECT_EQ(Aid().ExecutedLine() == 0, selections.isEmpty());
        return selections.isEmpty() ? 0 : selections[0].cursor.block().blockNumber() + 1;
    }

    // Focus changes and key events depend on an active window, which the window system grants with
    // a delay. The function returns void because ASSERT_TRUE leaves it with a bare return.
    void ShowActive()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(EditorAidTest, ctrlTabTypesATabInBothEditorsWhileTabStillMovesTheFocus)
{
    ShowActive();
    for (QPlainTextEdit* editor : {form->memo_program, form->memo_tape}) {
        editor->setFocus();
        editor->setPlainText("ab");
        QTextCursor cursor = editor->textCursor();
        // With the caret between a and b, the result "a\tb" shows that the tab goes in at the
        // caret and is not appended, and position 2 that the caret moves behind it.
        cursor.setPosition(1);
        editor->setTextCursor(cursor);
        QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(editor->toPlainText(), "a\tb");
        EXPECT_EQ(editor->textCursor().position(), 2);
        EXPECT_EQ(QApplication::focusWidget(), editor);
    }
    // The loop ended with the focus in the tape editor, so a plain Tab starts from there.
    QTest::keyClick(form->memo_tape, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
    form->memo_program->setFocus();
    // Qt reports Shift+Tab as Key_Backtab, so that is the key to send. The unchanged text
    // afterwards shows that going backwards types nothing either.
    QTest::keyClick(form->memo_program, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->but_history); // back to the last control of the tab order
    EXPECT_EQ(form->memo_program->toPlainText(), "a\tb");
}

TEST_F(EditorAidTest, findingsAreMarkedPerLineWithTheirTextAsTooltipAndLeaveTheTextAlone)
{
    Aid().CheckNow();
    EXPECT_TRUE(Aid().Findings().empty()); // the sample program is fine

    const TLineList program = {";Test", "*a\t1\t1,lnks\tb", "a 0 0,r a"};
    UseProgram(program, {"1"});
    EXPECT_TRUE(Aid().CheckPending()); // checked a moment after the change, not at once
    EXPECT_EQ(Aid().Findings(), std::vector<TFinding>{});
    // Processes events until the delayed check has run; the bound matters only when it never does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Aid().CheckPending(); }, ExpectedEventBound));
    // The delayed check must give the same list as calling the checker directly on these lines.
    EXPECT_EQ(Aid().Findings(), CheckProgram(program));

    EXPECT_EQ(Aid().FindingText(1), "");
    // Several findings of one line are joined by line breaks, here the warning first and the hint
    // after it.
    EXPECT_TRUE(Aid().FindingText(2).startsWith("Warnung: Unbekannte Richtung \"lnks\""))
        << Aid().FindingText(2).toStdString();
    EXPECT_TRUE(Aid().FindingText(2).contains("\nHinweis: Folgezustand \"b\""))
        << Aid().FindingText(2).toStdString();
    EXPECT_TRUE(Aid().FindingText(3).startsWith("Warnung: Kein Tabulator"));
    EXPECT_EQ(EditorLines(*form->memo_program), program);
    EXPECT_FALSE(form->memo_program->document()->isUndoAvailable()); // marks are no edits

    // The tooltip over line 3 is its finding.
    ShowActive();
    QPlainTextEdit& editor = *form->memo_program;
    // Block 2 is the third line, as blocks count from 0.
    QTextCursor third(editor.document()->findBlockByNumber(2));
    // The rectangle of a cursor at the start of a line is a thin bar at the left edge; four pixels
    // further right the point lies over the text.
    const QPoint at = editor.cursorRect(third).center() + QPoint(4, 0);
    // Sending the help event directly saves hovering with the mouse and waiting. It goes to the
    // viewport, so the position is in viewport coordinates, with the global one beside it.
    QHelpEvent help(QEvent::ToolTip, at, editor.viewport()->mapToGlobal(at));
    QApplication::sendEvent(editor.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    // The message is a pattern, so only the part before its first placeholder can be compared. It
    // is escaped because the tooltip carries its text as HTML.
    EXPECT_TRUE(QToolTip::text().contains(QString(msg::CheckNoTab).section('%', 0, 0).toHtmlEscaped()))
        << QToolTip::text().toStdString();
    const QPoint blank(at.x(), editor.viewport()->height() - 5); // below the text: no tooltip
    QHelpEvent none(QEvent::ToolTip, blank, editor.viewport()->mapToGlobal(blank));
    QApplication::sendEvent(editor.viewport(), &none);
    // Qt hides a tooltip after a short delay, so its disappearance has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, ExpectedEventBound));
    // The tooltip belongs to the application and not to this window, so it must not be left over
    // for the next test.
    QToolTip::hideText();
}

// A hint is a quiet dotted line, a warning a red wave: a correct program shows no red.
TEST_F(EditorAidTest, hintsAreDottedAndOnlyWarningsAreRed)
{
    // Counts the pixels of exactly this colour in what the editor really draws. Blended edge
    // pixels do not count, so the checks below use loose bounds.
    const auto pixels = [&](QColor colour) {
        const QImage image = form->memo_program->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)) == colour;
        return count;
    };
    // Must equal the colours the marks are painted in, since the comparison allows no tolerance.
    const QColor red(220, 0, 0), quiet(120, 130, 150);
    form->show();
    // The next state nein has no line of its own, which is worth a hint and no warning.
    UseProgram({"*a\t1\t1,r\tnein", "#ja"}, {"1"});
    Aid().CheckNow();
    ASSERT_TRUE(Aid().FindingText(1).startsWith("Hinweis:"));
    EXPECT_EQ(pixels(red), 0);
    // Dotted: on the underline's row, gaps between the dots.
    const QImage image = form->memo_program->viewport()->grab().toImage();
    // The row with the most pixels of the quiet colour is taken for the underline; first and last
    // are its outermost such pixels.
    int bestRow = 0, dots = 0, first = 0, last = 0;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0, from = -1, to = -1;
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == quiet) {
                ++count;
                // Keeps the leftmost hit, while the next line moves on to the rightmost one.
                from = from < 0 ? x : from;
                to = x;
            }
        if (count > dots)
            std::tie(bestRow, dots, first, last) = std::tuple(y, count, from, to);
    }
    // Guards the next check: a few stray pixels would say nothing about dots.
    EXPECT_GT(dots, 5);
    // Over a span of 30 pixels fewer than 20 may be coloured. A solid line would fill all 30 and
    // fail.
    EXPECT_LT(dots, (last - first + 1) * 2 / 3) << "row " << bestRow;

    // The next state is again undefined, but it is one letter away from the existing zurueck. This
    // counts as a warning, so red must now appear.
    UseProgram({"*zurueck\t1\t1,r\tzuruck", "#ja"}, {"1"});
    Aid().CheckNow();
    ASSERT_TRUE(Aid().FindingText(1).startsWith("Warnung:"));
    EXPECT_GT(pixels(red), 5);
}

TEST_F(EditorAidTest, marksFollowTheTextAndAWholeProgramFindingGoesOnTheFirstLine)
{
    UseProgram({"a\t1\t1,r\ta"}, {"1"});
    Aid().CheckNow();
    EXPECT_TRUE(Aid().FindingText(1).startsWith("Warnung: Kein Anfangszustand"));

    // A cursor made from the document stands at position 0, so the star lands in front of the a
    // and makes it the start state.
    QTextCursor start(form->memo_program->document());
    start.insertText("*");
    EXPECT_TRUE(Aid().CheckPending());
    Aid().CheckNow();
    EXPECT_EQ(Aid().FindingText(1), "");

    // Shift+Enter breaks a line inside a block: line numbers still find their block.
    form->memo_program->setPlainText(QString("*a\t1\t1,r\ta") + QChar::LineSeparator + "a\t1\t0,r\ta\nb x");
    Aid().CheckNow();
    EXPECT_TRUE(Aid().FindingText(1).startsWith("Warnung: Wird nie"));
    EXPECT_TRUE(Aid().FindingText(3).startsWith("Warnung: Kein Tabulator"));
    EXPECT_NE(Aid().MarkOfBlock(1), nullptr);
}

TEST_F(EditorAidTest, typingInALongProgramDoesNotCheckOnEveryKey)
{
    // A chain of 10,000 states in which s0 leads to s1 and so on up to s9999, whose next state
    // s10000 is missing.
    TLineList program;
    for (int i = 0; i < 10'000; ++i)
        program.push_back("s" + std::to_string(i) + "\t1\t1,r\ts" + std::to_string(i + 1));
    // The star makes s0 the start state; without it there would be a second finding.
    program[0] = "*" + program[0];
    UseProgram(program, {"1"});
    Aid().CheckNow();
    const size_t found = Aid().Findings().size();
    ASSERT_EQ(found, 1u); // s10000 has no instruction

    ShowActive();
    form->memo_program->moveCursor(QTextCursor::End);
    QTest::keyClick(form->memo_program, Qt::Key_Return);
    QTest::keyClicks(form->memo_program, "x y");
    EXPECT_TRUE(Aid().CheckPending());
    EXPECT_EQ(Aid().Findings().size(), found); // not yet checked again
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Aid().CheckPending(); }, ExpectedEventBound));
    EXPECT_EQ(Aid().Findings().size(), found + 1);
    EXPECT_TRUE(Aid().FindingText(10'001).startsWith("Warnung: Kein Tabulator"));
}

TEST_F(EditorAidTest, theExecutedLineIsHighlightedAfterEachStepAndOnlyThen)
{
    QPlainTextEdit& editor = *form->memo_program;
    // A selection from 3 to 12 is set up so that the test can tell the highlight from the user's
    // own cursor.
    QTextCursor selection(editor.document());
    selection.setPosition(3);
    selection.setPosition(12, QTextCursor::KeepAnchor);
    editor.setTextCursor(selection);

    EXPECT_EQ(HighlightedLine(), 0); // before the first step
    form->but_startClick();
    // With the timer running, ticks could add steps of their own between the clicks and the line
    // numbers would no longer be certain.
    form->Timer->SetEnabled(false);
    EXPECT_EQ(HighlightedLine(), 0); // after Start
    form->Button1Click();
    EXPECT_EQ(HighlightedLine(), 8);
    // Nine more clicks make ten steps in all.
    for (int i = 2; i <= 10; ++i)
        form->Button1Click();
    EXPECT_EQ(HighlightedLine(), 9);            // the tenth step enters state 2
    EXPECT_EQ(editor.textCursor().anchor(), 3); // the user's selection stays
    EXPECT_EQ(editor.textCursor().position(), 12);
    form->Button1Click();
    EXPECT_TRUE(form->FMachine->Halted);
    EXPECT_EQ(HighlightedLine(), 0); // the halting step executed none

    form->but_resetClick();
    form->Button1Click();
    EXPECT_EQ(HighlightedLine(), 8);
    form->but_resetClick();
    EXPECT_EQ(HighlightedLine(), 0); // after Reset
    // Brings the highlight back first. After Reset it is 0 anyway, so the edit would otherwise
    // prove nothing.
    form->Button1Click();
    editor.textCursor().insertText("x"); // an edit of the program
    EXPECT_EQ(HighlightedLine(), 0);
}

TEST_F(EditorAidTest, leavingTheTapeKeepsTheLineThatMovedOffAndAFurtherStepClearsIt)
{
    UseProgram(LeavesLeft, {"1"});
    form->but_resetClick();
    form->Button1Click();
    EXPECT_TRUE(form->FMachine->Halted);
    EXPECT_EQ(HighlightedLine(), 2);
    form->Button1Click(); // halted already: nothing executes
    EXPECT_EQ(HighlightedLine(), 0);
}

// One way of halting: steps counts the clicks up to and including the one that halts, and reason
// is the exact text expected after it.
struct ReasonCase {
    const char* name;
    TLineList program, tape;
    int steps;
    std::string reason;
};

TEST_F(EditorAidTest, theHaltReasonIsShownOnlyOnceTheMachineHalted)
{
    // The symbol x&y holds an ampersand, which must reach the label's text unchanged.
    const ReasonCase cases[] = {
        {"endState", SampleProgramLines(), SampleTapeLines(), 11, msg::HaltEndState},
        {"noInstruction",
         NoInstructionForX,
         {"1", "x&y"},
         2,
         msg::FormatAll(msg::HaltNoInstruction, {"a", "x&y"})},
        {"leftEdge", LeavesLeft, {"1"}, 1, msg::HaltLeftEdge},
    };
    for (const ReasonCase& c : cases) {
        UseProgram(c.program, c.tape);
        form->but_startClick();
        form->Timer->SetEnabled(false);
        EXPECT_EQ(form->lab_reason->text(), "") << c.name;
        // Makes all clicks but the last. With 11 steps these are ten, after which the label must
        // still be empty; with 1 step the loop does nothing.
        for (int i = 1; i < c.steps; ++i)
            form->Button1Click();
        EXPECT_EQ(form->lab_reason->text(), "") << c.name << ": can still step";
        form->Button1Click();
        EXPECT_EQ(form->lab_reason->text().toStdString(), c.reason) << c.name;
        form->but_resetClick();
        EXPECT_EQ(form->lab_reason->text(), "") << c.name << ": after Reset";
    }
}

TEST_F(EditorAidTest, aRunToTheEndShowsWhatAHaltingTickShows)
{
    UseProgram(LeavesLeft, {"1"});
    form->but_toend->click();
    // The number is the total of boxes since the test began, hence 1 here and 2 after the second
    // run.
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, 120000));
    EXPECT_EQ(form->lab_reason->text().toStdString(), msg::HaltLeftEdge);
    // Same result as after single steps: leaving the tape keeps the line, while the end state
    // below clears it.
    EXPECT_EQ(HighlightedLine(), 2);

    UseProgram(SampleProgramLines(), SampleTapeLines());
    form->but_toend->click(); // halted: starts afresh
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 2, 120000));
    EXPECT_EQ(form->lab_reason->text().toStdString(), msg::HaltEndState);
    EXPECT_EQ(HighlightedLine(), 0);
}

TEST_F(EditorAidTest, theNewLabelUsesFreeSpaceAndTakesNoFocus)
{
    const QRect reason = form->lab_reason->geometry();
    EXPECT_GE(reason.left(), 480);
    // Direct children of one parent share its coordinate system, so their rectangles can be
    // compared as they are. The label itself is left out, since it would overlap itself.
    for (QWidget* control :
         form->lab_reason->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != form->lab_reason) {
            EXPECT_FALSE(reason.intersects(control->geometry())) << control->metaObject()->className();
        }
    }
    EXPECT_EQ(form->lab_reason->focusPolicy(), Qt::NoFocus);
}

TEST_F(EditorAidTest, editorsFieldAndTapeViewAreNamedAfterTheirLabels)
{
    // The accessible name is the caption without its colon. The tape view has no buddy, so its
    // label must return null there, though the name is still set.
    const struct {
        QWidget* control;
        QLabel* label;
        QString name, caption;
        bool buddy;
    } cases[] = {
        {form->memo_program, form->Label1, "Programm", "Programm:", true},
        {form->memo_tape, form->Label8, "Anfangs-Band", "Anfangs-Band:", true},
        {form->edt_interval, form->Label11, "Timer-Intervall [ms]", "Timer-Intervall [ms]:", true},
        {form->ScrollBox1, form->Label2, "Band", "Band:", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->accessibleName(), c.name);
        EXPECT_EQ(c.label->text(), c.caption);
        EXPECT_EQ(c.label->buddy(), c.buddy ? c.control : nullptr) << c.name.toStdString();
    }
}

} // namespace
