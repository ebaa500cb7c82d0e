/*
 * Drives the main window through its debugging actions: single steps, breakpoints, stepping back,
 * running to the end, following the head and turning the tape into a word and back. Many tests
 * fill the editors, press Start and stop the timer at once, so that Button1Click makes the steps
 * one by one and no tick adds another. To check a step back, a second machine is loaded from the
 * same editors, run forward to the same step count and compared with the window's machine. A run
 * on the worker has to be over before the machine is compared.
 */
#include "Engine.h"
#include "FastMachine.h"
#include "ProgramEditorAid.h"
#include "RunToEnd.h"
#include "SampleMachine.h"
#include "StepHistory.h"
#include "Strings.h"
#include "MachineFields.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

namespace {

constexpr int Long = 120000; // ms; runs under the sanitizers are slow

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Walks right over its input, writing "x" over every "1", and halts on the blank.
const TLineList Walker = {";walk", "*w\t1\tx,r\tw", "w\t0\t0,r\tw", "w\t_\t_,r\tend", "#end"};

// On this tape Walker needs count + 2 steps: one for each 1, one for the blank and one that halts.
// Ones(4) therefore ends at step 6.
TLineList Ones(int count)
{
    TLineList tape(count, "1");
    tape.push_back("_");
    return tape;
}

class DebugTest : public WindowTest {
protected:
    void PlaceCaretOnLine(int line)
    {
        // Lines count from 1 as in the program's messages, text blocks from 0.
        QTextCursor cursor(form->memo_program->document()->findBlockByNumber(line - 1));
        form->memo_program->setTextCursor(cursor);
    }

    void ToggleBreakpoint(int line)
    {
        // The action works on the line of the caret, so toggling moves the caret and drops a
        // selection.
        PlaceCaretOnLine(line);
        form->act_breakpoint->trigger();
    }

    // Steps a fresh machine as Start loads it, n steps.
    std::unique_ptr<TQuendal> SteppedCopy(int64_t steps)
    {
        auto machine = std::make_unique<TQuendal>();
        machine->LoadProgram(EditorLines(*form->memo_program));
        machine->LoadTape(EditorLines(*form->memo_tape));
        machine->Reset();
        // The halt ends the loop too; a count beyond the end of the run would otherwise never be
        // reached.
        while (machine->Steps < steps && !machine->Halted)
            machine->Step();
        return machine;
    }

    // The same with the step engine, for runs too long to step one by one.
    std::unique_ptr<TQuendal> FastCopy(int64_t steps)
    {
        auto machine = std::make_unique<TQuendal>();
        machine->LoadProgram(EditorLines(*form->memo_program));
        machine->LoadTape(EditorLines(*form->memo_tape));
        machine->Reset();
        TFastMachine fast(*machine);
        RunEngine(fast, TEngineKind::Step, steps);
        // Brings the engine's result back into a plain TQuendal, the type that the comparison
        // takes.
        fast.StoreInto(*machine);
        return machine;
    }

    // Compares the window's machine as it stands now, so wait for the worker first if a run may
    // still be going on.
    void ExpectMachineAsAfter(const TQuendal& want) { ExpectSameFields(want, *form->FMachine); }

    bool HeadCellVisible() const
    {
        const QScrollBar* bar = form->ScrollBox1->horizontalScrollBar();
        // The cell at position p starts at pixel 9 + 27 * p of the tape view and counts as 25
        // wide: position 40 spans 1089 to 1114. The whole cell has to lie between the scroll value
        // and the right edge of the viewport.
        const int64_t left = 4 + 5 + 27 * form->FMachine->Position;
        return left >= bar->value() && left + 25 <= bar->value() + form->ScrollBox1->viewport()->width();
    }
};

} // namespace

TEST_F(DebugTest, windowAndRunnerAgreeOnATextWithoutStartOrEndMarker)
{
    // This first load gives the machine the start state a and the end state e. The loads below
    // lack one marker each, so a value left over from here would show.
    UseProgram({"*a\t1\t1,r\tb", "b\t1\t1,l\ta", "#e"}, {"1", "1", "_"});
    form->but_startClick();
    form->Button1Click();
    // The same program without its start marker starts nowhere the new text names.
    UseProgram({"a\t1\t1,l\ta", "#e"}, {"1", "_"});
    form->but_resetClick();
    EXPECT_EQ(form->FMachine->State, "");
    EXPECT_EQ(form->FMachine->StartState, "");
    form->Button1Click();
    EXPECT_EQ(form->lab_reason->text(), Utf8("Kein Befehl für Zustand \"\" und Zeichen \"1\""));
    // Without its end marker the old end state is no end state any more.
    UseProgram({"*a\t1\t1,r\tfertig"}, {"1", "_"});
    form->but_startClick();
    form->Timer->SetEnabled(false);
    form->Button1Click();
    // The first step went to "fertig" and onto the blank; this one finds no instruction there and
    // halts.
    form->Button1Click();
    EXPECT_EQ(form->FMachine->EndState, "");
    EXPECT_EQ(form->lab_reason->text(), Utf8("Kein Befehl für Zustand \"fertig\" und Zeichen \"_\""));
}

TEST_F(DebugTest, theEmptyStateIsAnEndStateOnlyWhereAHashLineMarksIt)
{
    // In both programs the only instruction leads into the empty state. They differ in the lone
    // hash line, which alone decides which reason is shown.
    const struct {
        TLineList program;
        const char* reason;
    } cases[] = {
        {{"*a\t1\t1,r\t"}, "Kein Befehl für Zustand \"\" und Zeichen \"_\""},
        {{"*a\t1\t1,r\t", "#"}, "Endzustand erreicht"},
    };
    for (const auto& c : cases) {
        UseProgram(c.program, {"1", "_"});
        form->but_startClick();
        form->Timer->SetEnabled(false);
        // The first step moves into the empty state, the second halts there and is counted as
        // well, which makes two.
        form->Button1Click();
        form->Button1Click();
        EXPECT_TRUE(form->FMachine->Halted);
        EXPECT_EQ(form->FMachine->Steps, 2); // the machine halts as it always did
        EXPECT_EQ(form->lab_reason->text(), Utf8(c.reason));
        // Going back and halting again keeps what the program marks.
        form->but_back->click();
        form->Button1Click();
        EXPECT_EQ(form->lab_reason->text(), Utf8(c.reason));
    }
}

TEST_F(DebugTest, stepBeforeAnyStartSaysThatNoProgramIsLoaded)
{
    form->Button1Click();
    EXPECT_EQ(form->lab_reason->text(), Utf8(ui_text::NoProgramLoaded));
    EXPECT_EQ(boxes.Count(ProgramEnded), 1); // everything else as before
    EXPECT_EQ(Status(), QStringList({"", "0", "1", "", "", "rechts"}));
    form->but_startClick();
    form->Timer->SetEnabled(false);
    // The editors hold the sample from the beginning, and these clicks are enough to bring it to
    // its end state.
    for (int i = 0; i < 11; ++i)
        form->Button1Click();
    EXPECT_EQ(form->lab_reason->text(), Utf8("Endzustand erreicht"));
}

TEST_F(DebugTest, newControlsSitInFreeSpaceWithNamesAndShortcutsOfTheirOwn)
{
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (QWidget* added : {static_cast<QWidget*>(form->but_back), static_cast<QWidget*>(form->chk_follow)}) {
        EXPECT_FALSE(added->accessibleName().isEmpty());
        for (QWidget* other : controls) {
            // Geometry is relative to the parent, so only visible siblings can be compared. Bevel1
            // is exempt from the check.
            if (other == added || other->parentWidget() != added->parentWidget() || other->isHidden() ||
                other == form->Bevel1)
                continue;
            EXPECT_FALSE(added->geometry().intersects(other->geometry()))
                << added->accessibleName().toStdString() << " overlaps " << other->metaObject()->className() << " "
                << other->objectName().toStdString();
        }
    }
    EXPECT_EQ(form->but_back->geometry(), QRect(304, 256, 49, 25));
    EXPECT_EQ(form->but_back->accessibleName(), Utf8("Zurück"));
    EXPECT_EQ(form->chk_follow->accessibleName(), Utf8("Kopf folgen"));
    EXPECT_EQ(form->chk_follow->y() + form->chk_follow->height() <= form->ScrollBox1->y(), true);
    // Every Alt shortcut of the window's buttons and check box is a letter of its own.
    QStringList letters;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        // The letter behind the ampersand is the Alt shortcut: "&Go On" gives g.
        const int at = button->text().indexOf(u'&');
        if (at >= 0 && button != form->but_pause)
            letters << button->text().mid(at + 1, 1).toLower();
    }
    letters << "g"; // "&Go On", the other caption of Pause
    letters.sort();
    // removeDuplicates returns how many entries it removed, so 0 means that no letter occurs
    // twice.
    EXPECT_EQ(letters.removeDuplicates(), 0) << letters.join(',').toStdString();
    const QStringList items = {form->act_breakpoint->text(), form->act_tapefromword->text(),
                               form->act_copytapeword->text()};
    EXPECT_EQ(items, QStringList({"Haltepunkt an/aus", Utf8("Band aus Wort…"), "Band als Wort kopieren"}));
}

TEST_F(DebugTest, contextMenusShowTheFileItemsThenTheNewItemsThenTheEditActions)
{
    form->show();
    const std::pair<QPlainTextEdit*, QStringList> editors[] = {
        {form->memo_program, {"Programm &speichern", "Programm &laden", "Haltepunkt an/aus",
                              Utf8("&Tests ausführen…")}},
        {form->memo_tape, {"Tape &speichern", "Tape &laden", Utf8("Band aus Wort…"), "Band als Wort kopieren"}},
    };
    for (const auto& [editor, first] : editors) {
        QStringList shown;
        // The menu holds up the emit below until it is closed. The reader is therefore queued
        // first, runs while the menu is open and closes it, which lets the test go on.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a menu the list stays empty and the size check after the emit fails.
            if (!menu)
                return;
            for (const QAction* action : menu->actions())
                shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
            menu->close();
        });
        emit editor->customContextMenuRequested(QPoint(5, 5));
        // Larger than the first items plus the separator, so at least one edit action has to
        // follow.
        ASSERT_GT(shown.size(), first.size() + 1);
        EXPECT_EQ(shown.mid(0, first.size()), first);
        EXPECT_EQ(shown[first.size()], "-"); // then the editor's own edit actions
    }
}

TEST_F(DebugTest, followingTheHeadScrollsTheTapeViewAndIsRemembered)
{
    EXPECT_FALSE(form->chk_follow->isChecked()); // off at first
    form->show();
    UseProgram(Walker, Ones(60));
    form->but_startClick();
    form->Timer->SetEnabled(false);
    for (int i = 0; i < 40; ++i)
        form->Button1Click();
    EXPECT_EQ(form->ScrollBox1->horizontalScrollBar()->value(), 0); // off: the view stays put
    EXPECT_FALSE(HeadCellVisible());

    form->chk_follow->click();
    EXPECT_TRUE(HeadCellVisible()) << "switching it on shows the head at once";
    // These steps take the head from position 40 to 55, still on the ones, and the view has to
    // keep up after each of them.
    for (int i = 0; i < 15; ++i) {
        form->Button1Click();
        EXPECT_TRUE(HeadCellVisible()) << i;
    }
    // Some cells of context on the side the head goes to.
    const QScrollBar* bar = form->ScrollBox1->horizontalScrollBar();
    // The right edge of the view has to reach the start of the cell three places ahead. At
    // position 55 that is 9 + 27 * 58 = 1575 pixels.
    EXPECT_GE(bar->value() + form->ScrollBox1->viewport()->width(), 4 + 5 + 27 * (form->FMachine->Position + 3));

    // The next window starts with it on; switched off it stays off.
    form = std::make_unique<TForm1>(boxes, dialogs);
    // The new window is built before the assignment destroys the old one, so the choice has to be
    // stored on the click and not on closing.
    EXPECT_TRUE(form->chk_follow->isChecked());
    form->chk_follow->click();
    form = std::make_unique<TForm1>(boxes, dialogs);
    EXPECT_FALSE(form->chk_follow->isChecked());
}

TEST_F(DebugTest, theProgramEditorScrollsToAnExecutedLineOffScreenAndKeepsTheCaret)
{
    TLineList program = {"*w\t1\t1,r\tw"};
    for (int i = 0; i < 80; ++i)
        program.push_back(";" + std::to_string(i));
    program.push_back("w\t_\t_,r\tw"); // line 82
    UseProgram(program, Ones(3));
    form->show();
    QTextCursor caret = form->memo_program->textCursor();
    // A selection instead of a bare caret: scrolling by moving the caret would change the anchor
    // or the position, and both are checked below.
    caret.setPosition(2);
    caret.setPosition(5, QTextCursor::KeepAnchor);
    form->memo_program->setTextCursor(caret);
    form->but_startClick();
    form->Timer->SetEnabled(false);
    for (int i = 0; i < 4; ++i)
        form->Button1Click();
    ASSERT_EQ(form->FProgramAid->ExecutedLine(), 82);
    const QTextBlock line = form->memo_program->document()->findBlockByNumber(81);
    // cursorRect is in viewport coordinates, so a top of at least 0 and a bottom within the height
    // mean that the line is in view.
    const QRect shown = form->memo_program->cursorRect(QTextCursor(line));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), form->memo_program->viewport()->height());
    EXPECT_EQ(form->memo_program->textCursor().anchor(), 2);
    EXPECT_EQ(form->memo_program->textCursor().position(), 5);
}

TEST_F(DebugTest, breakpointsMarkLinesFollowEditsAndStayOutOfTheText)
{
    UseProgram(Walker, Ones(3));
    const QString text = form->memo_program->toPlainText();
    form->show();
    form->activateWindow();
    // An action's shortcut fires only while its window is active, so the key press has to wait for
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->memo_program->setFocus();
    PlaceCaretOnLine(3);
    QTest::keyClick(form->memo_program, Qt::Key_F9);
    EXPECT_EQ(form->FProgramAid->BreakpointLines(), (std::set<int64_t>{3}));
    EXPECT_EQ(form->memo_program->toPlainText(), text);

    QTextCursor top(form->memo_program->document());
    top.insertText(";neu\n;auch neu\n");
    EXPECT_EQ(form->FProgramAid->BreakpointLines(), (std::set<int64_t>{5}));
    top.setPosition(0);
    top.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
    top.removeSelectedText();
    EXPECT_EQ(form->FProgramAid->BreakpointLines(), (std::set<int64_t>{4}));

    ToggleBreakpoint(4); // off again
    EXPECT_TRUE(form->FProgramAid->BreakpointLines().empty());
    EXPECT_EQ(form->act_breakpoint->shortcut(), QKeySequence(Qt::Key_F9));
}

TEST_F(DebugTest, aTimerRunPausesRightAfterAStepOfABreakpointLineAndGoesOnFromThere)
{
    UseProgram(Walker, {"1", "0", "1", "0", "1", "_"});
    ToggleBreakpoint(3); // "w 0 0,r w": steps 2 and 4
    // A short interval keeps the timer run quick; the pause is recognised by the timer being
    // switched off.
    form->edt_interval->setText("1");
    form->but_startClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Timer->Enabled(); }, Long));
    // The run pauses after the marked line has been executed, so the count is 2 and not 1.
    EXPECT_EQ(form->FMachine->Steps, 2);
    EXPECT_EQ(form->but_pause->text(), "&Go On");
    EXPECT_EQ(form->lab_reason->text(), "Haltepunkt in Zeile 3");
    EXPECT_EQ(form->FProgramAid->ExecutedLine(), 3);
    EXPECT_EQ(form->lab_count->text(), "2");
    EXPECT_EQ(boxes.Count(ProgramEnded), 0);

    // Go On steps on from there to the next step of the line, then to the halt.
    form->but_pauseClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Timer->Enabled(); }, Long));
    EXPECT_EQ(form->FMachine->Steps, 4);
    form->but_pauseClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    // Three more steps after the second pause: the last 1, the blank and the halt.
    EXPECT_EQ(form->FMachine->Steps, 7);

    // Step ignores breakpoints.
    ToggleBreakpoint(2);
    form->but_resetClick();
    form->Button1Click();
    EXPECT_EQ(form->lab_reason->text(), "");
    EXPECT_EQ(form->but_pause->text(), "&Pause");
}

TEST_F(DebugTest, stepBackGivesExactlyTheMachineAndDisplayOfFewerSteps)
{
    UseProgram(Walker, Ones(4));
    EXPECT_FALSE(form->but_back->isEnabled());
    form->but_startClick();
    form->Timer->SetEnabled(false);
    EXPECT_FALSE(form->but_back->isEnabled()); // step 0
    // The run is six steps long: four ones, the blank and the halt. The seventh click meets a
    // halted machine and adds no step, which is why the first step back leads to 5.
    for (int i = 0; i < 7; ++i)
        form->Button1Click();
    ASSERT_TRUE(form->FMachine->Halted);
    EXPECT_EQ(form->lab_reason->text(), Utf8("Endzustand erreicht"));
    const int boxesBefore = int(boxes.Shown.size());

    for (int64_t steps = 5; steps >= 0; --steps) {
        form->but_back->click();
        // The reference is stepped forward from a fresh load, so a cell, state or counter that
        // going back did not restore would differ from it.
        ExpectMachineAsAfter(*SteppedCopy(steps));
        EXPECT_EQ(form->lab_count->text(), QString::number(steps));
        EXPECT_EQ(form->lab_position->text(), QString::number(form->FMachine->Position));
        EXPECT_EQ(form->lab_reason->text(), ""); // not halted any more
        // At step 0 no instruction has run yet, and 0 stands for no marked line.
        EXPECT_EQ(form->FProgramAid->ExecutedLine(), steps > 0 ? form->FMachine->LastLine : 0);
        EXPECT_EQ(form->but_back->isEnabled(), steps > 0);
    }
    EXPECT_EQ(Status(), QStringList({"w", "0", "0", "", "", ""})); // as Start shows step 0
    EXPECT_EQ(int(boxes.Shown.size()), boxesBefore) << "going back shows no box";
    form->Button1Click(); // and forward again from there
    ExpectMachineAsAfter(*SteppedCopy(1));
}

TEST_F(DebugTest, stepBackWorksAfterBisEndeAndAfterATimerRun)
{
    // Long enough that the way back runs on the worker, short enough for the sanitizers.
    UseProgram(Walker, Ones(200'000));
    // Nothing has been loaded in this window yet, so this run takes its program and tape from the
    // editors.
    form->but_toendClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    const int64_t total = form->FMachine->Steps;
    ASSERT_EQ(total, 200'002);
    for (int64_t back = 1; back <= 3; ++back) {
        form->but_back->click();
        if (back == 1) {
            EXPECT_TRUE(form->FRunToEnd->Running()) << "the re-run goes to the worker";
            EXPECT_FALSE(form->but_back->isEnabled());
        }
        // The machine holds the earlier step only after the worker has finished; comparing sooner
        // would look at a state in between.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->FRunToEnd->Running(); }, Long));
        ExpectMachineAsAfter(*FastCopy(total - back));
        EXPECT_EQ(form->lab_count->text(), QString::number(total - back));
    }
    EXPECT_FALSE(form->FMachine->Halted);
    // Three steps back from 200,002 is step 199,999. Step n writes cell n - 1, so cell 199,999 has
    // to hold its original 1 again.
    EXPECT_EQ(form->FMachine->Tape[199'999], "1") << "the write of step 200,000 is undone";
    EXPECT_EQ(boxes.Count(ProgramEnded), 1) << "going back shows no box";

    // Pause stops a long way back where it stands, a machine of plain stepping all the same.
    form->but_toendClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 2, Long));
    form->but_back->click();
    form->but_pauseClick();
    EXPECT_FALSE(form->FRunToEnd->Running());
    // Where the pause lands depends on timing, so the machine's own count chooses the reference:
    // any point on the way has to be a state that the forward run passes through too.
    if (form->FMachine->Steps != total - 1) // the worker may have been quicker than the click
        ExpectMachineAsAfter(*FastCopy(form->FMachine->Steps));
    EXPECT_EQ(form->but_back->isEnabled(), form->FMachine->Steps > 0);

    // On the timer, Zurück pauses the run and goes back from where it stood.
    UseProgram(Walker, Ones(50));
    form->edt_interval->setText("1");
    form->but_startClick();
    // A few steps have to be done before there is a way back. The exact count is left open, and
    // the comparison below uses the one the machine reports.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->FMachine->Steps >= 10; }, Long));
    form->but_back->click();
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(form->but_pause->text(), "&Go On");
    ExpectMachineAsAfter(*SteppedCopy(form->FMachine->Steps));
}

TEST_F(DebugTest, aTapeFromAWordIsOneUndoableEditAndTheTapeCopiesAsAWord)
{
    // The queued answer is the word and the blank symbol. A word with spaces is split at them, and
    // the blank becomes the last cell: "ab c d" with "_" gives four cells.
    boxes.TextAnswers.push_back({"ab c d", "_"});
    form->act_tapefromword->trigger();
    EXPECT_EQ(boxes.TextsOffered.back(), std::make_pair(QString(), QString("_")));
    EXPECT_EQ(EditorLines(*form->memo_tape), (TLineList{"ab", "c", "d", "_"}));
    // A single undo has to restore the whole old tape, so the replacement must not be several
    // edits.
    form->memo_tape->undo();
    EXPECT_EQ(EditorLines(*form->memo_tape), SampleTapeLines());

    // Without spaces each character becomes a cell. The ä takes two bytes in UTF-8 but has to stay
    // in one cell.
    boxes.TextAnswers.push_back({Utf8("1ä01"), "B"});
    form->act_tapefromword->trigger();
    EXPECT_EQ(EditorLines(*form->memo_tape), (TLineList{"1", "\xC3\xA4", "0", "1", "B"}));
    form->act_tapefromword->trigger(); // cancelled: nothing changes, the last blank is offered
    EXPECT_EQ(boxes.TextsOffered.back().second, "B");
    EXPECT_EQ(EditorLines(*form->memo_tape), (TLineList{"1", "\xC3\xA4", "0", "1", "B"}));

    form->act_copytapeword->trigger();
    // The closing blank is left out of the copied word, B here and _ in the copy below.
    EXPECT_EQ(QApplication::clipboard()->text(), Utf8("1ä01"));
    SetEditorLines(*form->memo_tape, {"ab", "c", "_"});
    form->act_copytapeword->trigger();
    // A cell of several characters makes the copy put spaces between the cells; joined as "abc"
    // the borders would be lost.
    EXPECT_EQ(QApplication::clipboard()->text(), "ab c");
}

TEST_F(DebugTest, bisEndeStopsAtABreakpointAfterOneHundredMillionStepsWhereQuendalRunStops)
{
    // A binary counter of 25 digits; line 10 runs once, when the carry reaches the left marker.
    const TLineList program = {";binary counter", "*s\tE\tE,r\ts", "s\t0\t0,r\ts", "s\tR\tR,l\tinc",
                               "inc\t1\t0,l\tinc", "inc\t0\t1,r\tback", "back\t0\t0,r\tback",
                               "back\t1\t1,r\tback", "back\tR\tR,l\tinc", "inc\tE\tE,r\tover"};
    // An increment with k ones at the right end takes 2k + 2 steps: k ones cleared, one digit set,
    // k zeros crossed and a turn at R. That is about four steps on average, so the 2^25 =
    // 33,554,432 values take roughly 134 million steps until the carry reaches E.
    TLineList tape = {"E"};
    tape.insert(tape.end(), 25, "0");
    tape.push_back("R");
    UseProgram(program, tape);
    ToggleBreakpoint(10);
    form->but_toendClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->FRunToEnd->Running(); }, Long));
    QApplication::processEvents();
    ASSERT_EQ(form->lab_reason->text(), "Haltepunkt in Zeile 10");
    EXPECT_EQ(form->but_pause->text(), "&Go On");
    EXPECT_EQ(form->FProgramAid->ExecutedLine(), 10);
    EXPECT_GT(form->FMachine->Steps, 100'000'000);
    EXPECT_FALSE(form->FMachine->Halted);
    EXPECT_EQ(boxes.Count(ProgramEnded), 0);

    QTemporaryDir dir;
    const QString programFile = dir.filePath("counter.txt"), tapeFile = dir.filePath("band.txt");
    // Writes the same lines that the editors hold, one per row, so that both programs run the same
    // machine.
    for (const auto& [file, lines] : {std::pair{programFile, program}, std::pair{tapeFile, tape}}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (const std::string& line : lines)
            out.write((line + "\n").c_str());
    }
    QProcess run;
    // The step limit lies well above the roughly 134 million steps needed, so the run ends at the
    // breakpoint and not at the limit.
    run.start(QUENDAL_RUN_PATH, {"--json", "--break", "10", "--max-steps", "1000000000", programFile, tapeFile});
    ASSERT_TRUE(run.waitForFinished(Long));
    EXPECT_EQ(run.exitCode(), 3);
    const QJsonObject report = QJsonDocument::fromJson(run.readAllStandardOutput()).object();
    EXPECT_EQ(report["Reason"].toString(), "breakpoint");
    // The counts have to agree exactly: a stop one step earlier or later than the window's would
    // show here.
    EXPECT_EQ(report["Steps"].toInteger(), form->FMachine->Steps);
    EXPECT_EQ(report["Position"].toInteger(), form->FMachine->Position);
    EXPECT_EQ(report["State"].toString().toStdString(), form->FMachine->State);
    EXPECT_EQ(report["LastRead"].toString().toStdString(), form->FMachine->LastRead);
    EXPECT_EQ(report["Line"].toInteger(), 10);
    QStringList cells;
    for (const std::string& cell : form->FMachine->Tape)
        cells << QString::fromStdString(cell);
    EXPECT_EQ(report["Tape"].toVariant().toStringList(), cells);

    // Go On ticks on from there: the next step runs "over", which has no instruction.
    form->edt_interval->setText("1");
    form->but_pauseClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    // The step that finds no instruction is counted too, hence one more than at the breakpoint.
    EXPECT_EQ(form->FMachine->Steps, report["Steps"].toInteger() + 1);
}
