/*
 * Checks the note that tells the user that an editor no longer holds what the machine last loaded,
 * both in the main window and in the diagram. The tests fill the editors, load them with Start or
 * Reset, edit them and wait for the delayed comparison before they read the labels. The diagram's
 * note depends on the program alone, so a changed tape brings up only the main one.
 */
#include "DiagramWindow.h"
#include "WindowFixture.h"

namespace {

// The literal is split before "dt" because d is a hex digit and would be read as part of the
// escape.
const QString Note = QString::fromUtf8("Ge\xC3\xA4ndert: Start oder Reset l\xC3\xA4" "dt den neuen Text");

class ChangedNoteTest : public WindowTest {
protected:
    bool NoteShown() const { return !form->lab_changed->isHidden(); }
    bool DiagramNoteShown() const { return !form->FDiagram->Note()->isHidden(); }

    // The note follows typing a moment after it stops.
    bool WaitForNote(bool shown)
    {
        // Without the second condition, waiting for a hidden note would succeed at once, before
        // the edit has been compared.
        return QTest::qWaitFor([&] { return NoteShown() == shown && !form->ChangedCheckPending(); },
                               ExpectedEventBound);
    }
};

TEST_F(ChangedNoteTest, saysSoWhileAnEditorDiffersFromWhatStartOrResetLoaded)
{
    const TLineList program = {"*a\t1\t0,r\tb", "#b\t\t\t"};
    const TLineList tape = {"1", "1", "0"};
    // program, tape, whether the diagram draws an older program
    const std::tuple<TLineList, TLineList, bool> edits[] = {
        {{"*a\t1\t1,r\tb", "#b\t\t\t"}, tape, true},
        {program, {"1", "0"}, false},
        {{"*a\t1\t0,r\tb"}, {"0"}, true},
    };
    for (const auto& [newProgram, newTape, diagram] : edits) {
        UseProgram(program, tape);
        form->but_resetClick();
        EXPECT_FALSE(NoteShown());
        UseProgram(newProgram, newTape);
        ASSERT_TRUE(WaitForNote(true));
        EXPECT_EQ(DiagramNoteShown(), diagram);
        form->but_startClick(); // the next load takes the new text at once
        EXPECT_FALSE(NoteShown());
        EXPECT_FALSE(DiagramNoteShown());
        // Start switches the timer on; a tick must not step the machine during the next case.
        form->Timer->SetEnabled(false);
    }
    EXPECT_EQ(form->lab_changed->text(), Note);
    EXPECT_EQ(form->lab_changed->accessibleName(), Note);
    EXPECT_EQ(form->FDiagram->Note()->text(), Note);
}

TEST_F(ChangedNoteTest, goesWhenTheEditIsUndoneAndNeverShowsBeforeTheFirstLoad)
{
    // Nothing is loaded yet, so there is no text to differ from.
    QTest::keyClick(form->memo_program, Qt::Key_X);
    ASSERT_TRUE(WaitForNote(false));
    form->but_resetClick();
    QTest::keyClick(form->memo_tape, Qt::Key_X);
    ASSERT_TRUE(WaitForNote(true));
    form->memo_tape->undo();
    ASSERT_TRUE(WaitForNote(false));
    // A final line break adds no line: the machine would load the same tape.
    form->memo_tape->moveCursor(QTextCursor::End);
    QTest::keyClick(form->memo_tape, Qt::Key_Return);
    ASSERT_TRUE(WaitForNote(false));
}

TEST_F(ChangedNoteTest, bisEndeAfterEditingBothEditorsRunsTheOldMachineUnderTheNote)
{
    // The ones keep the machine in a, the 0 takes it to b, where it ends.
    UseProgram({"*a\t1\t1,r\ta", "a\t0\t0,r\tb", "#b\t\t\t"}, {"1", "1", "0", "_"});
    form->but_startClick();
    form->Timer->SetEnabled(false);
    form->Button1Click();
    UseProgram({"*x\t1\t1,r\tx"}, {"0"});
    ASSERT_TRUE(WaitForNote(true));
    EXPECT_TRUE(DiagramNoteShown());
    // The run continues the loaded machine. The new program knows only x, so ending in b proves
    // that it was not loaded.
    form->but_toendClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1));
    EXPECT_EQ(form->lab_state->text(), "b"); // the old machine ran to its end
    EXPECT_TRUE(NoteShown());
    EXPECT_TRUE(DiagramNoteShown());
    form->but_resetClick();
    EXPECT_FALSE(NoteShown());
    EXPECT_EQ(form->FMachine->StartState, "x");
}

TEST_F(ChangedNoteTest, sitsInFreeSpace)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRect note = form->lab_changed->geometry();
    EXPECT_EQ(note.y(), 288);
    // QRect::right() is x + width - 1, so the label's last pixel column is 672.
    EXPECT_EQ(note.right(), 672); // right-aligned with the tape editor and the tape view
    for (QWidget* other : form->lab_changed->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == form->lab_changed || other == form->Bevel1 || other->isHidden())
            continue;
        EXPECT_FALSE(note.intersects(other->geometry())) << other->metaObject()->className();
    }
}

} // namespace
