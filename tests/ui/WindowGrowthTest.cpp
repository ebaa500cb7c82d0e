/*
 * Checks the main window's layout when it is resized, the caret display and the jump to a line in
 * the program editor, and where settings are stored. Layout tests record all geometries once the
 * shown window has settled, resize it, and compare against that record or fixed numbers.
 */
#include "Application.h"
#include "EditorPosition.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QSettings>

#include <map>

namespace {

class WindowGrowthTest : public WindowTest {
protected:
    // Every control of the window's client, by where it sits.
    std::map<QWidget*, QRect> Geometries() const
    {
        std::map<QWidget*, QRect> geometries;
        // Direct children only: they share one parent, so their rectangles have the same origin.
        // The keys are pointers, so two maps compare only within one form.
        for (QWidget* child : form->memo_program->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            geometries[child] = child->geometry();
        return geometries;
    }

    // The program editor's size is the sign that the resize has arrived; false means it did not
    // within the bound.
    bool ResizeUntil(QSize size, QSize programEditor)
    {
        form->resize(size);
        return QTest::qWaitFor([&] { return form->memo_program->size() == programEditor; }, ExpectedEventBound);
    }

    // Key presses and the focus check need an active window, not just a visible one.
    void ShowActive()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(WindowGrowthTest, enlargingGrowsEditorsAndTapeViewMovesTheRestDownAndShrinkingRestoresAll)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(300); // the window's own fit to its outside size comes first
    const auto designed = Geometries();
    // Pins the starting rectangle from which the numbers below are derived.
    ASSERT_EQ(designed.at(form->memo_program), QRect(24, 32, 561, 209));

    const QSize designedSize = form->size(); // without the frame that the offscreen platform draws too
    ASSERT_TRUE(ResizeUntil(designedSize + QSize(200, 150), {561 + 200, 209 + 150}));
    // The program editor takes both gains, 561 + 200 and 209 + 150; the tape editor takes only the
    // height. The right-hand controls keep a common edge: 800 + 73, 752 + 121, 24 + 849 and 496 +
    // 377 are all 873.
    const std::pair<QWidget*, QRect> grown[] = {
        {form->memo_program, {24, 32, 761, 359}},
        {form->memo_tape, {800, 32, 73, 359}},
        {form->Bevel1, {4, 398, 881, 9}},
        {form->but_reset, {24, 406, 49, 25}},
        {form->but_diagram, {360, 406, 60, 25}},
        {form->edt_interval, {752, 406, 121, 21}},
        {form->ScrollBox1, {24, 502, 849, 89}},
        {form->lab_reason, {496, 454, 377, 42}},
    };
    for (const auto& [widget, geometry] : grown)
        EXPECT_EQ(widget->geometry(), geometry) << widget->metaObject()->className();
    // Labels above the editors keep y = 16, since the growth happens below them.
    const std::pair<QLabel*, QPoint> labels[] = {
        {form->Label1, {24, 16}}, {form->lab_caret, {104, 16}}, {form->Label8, {792, 16}},
        {form->Label3, {24, 438}}, {form->lab_move, {416, 470}}, {form->Label2, {24, 486}},
    };
    for (const auto& [label, at] : labels)
        EXPECT_EQ(label->pos(), at) << label->text().toStdString();
    EXPECT_EQ(form->chk_follow->pos(), QPoint(72, 484));
    // QRect::right() is left + width - 1, hence the -1.
    EXPECT_EQ(form->Label11->geometry().right(), 448 + 91 - 1 + 200);

    ASSERT_TRUE(ResizeUntil(designedSize, {561, 209}));
    // Compares every control, so an offset left over from growing would show even in those not
    // listed above.
    EXPECT_EQ(Geometries(), designed);
}

TEST_F(WindowGrowthTest, aWindowSmallerThanDesignedKeepsEveryControlInPlace)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(300);
    const auto designed = Geometries();
    form->resize(400, 300);
    // Nothing is meant to change, so there is no condition to wait for; the resize must still be
    // handled before comparing.
    ASSERT_TRUE(DeliverQueuedEvents());
    EXPECT_EQ(Geometries(), designed);
}

TEST_F(WindowGrowthTest, caretLineAndColumnShowBesideTheProgramLabel)
{
    const QString separator = QChar(QChar::LineSeparator);
    // text, caret position, shown
    const std::tuple<QString, int, const char*> cases[] = {
        {"", 0, "Zeile 1, Spalte 1"},
        {"ab\ncd", 4, "Zeile 2, Spalte 2"},
        {"ab\ncd", 2, "Zeile 1, Spalte 3"},
        {"a\tb\n\nx", 5, "Zeile 3, Spalte 1"},
        {"a\tb", 2, "Zeile 1, Spalte 3"}, // a tab is one character
        {"ab" + separator + "cd\nef", 4, "Zeile 2, Spalte 2"}, // Shift+Enter's break counts, as in messages
        {"ab" + separator + "cd\nef", 6, "Zeile 3, Spalte 1"},
    };
    for (const auto& [text, position, shown] : cases) {
        form->memo_program->setPlainText(text);
        QTextCursor cursor = form->memo_program->textCursor();
        cursor.setPosition(position);
        // textCursor() returns a copy; the caret moves only when it is set back.
        form->memo_program->setTextCursor(cursor);
        EXPECT_EQ(form->lab_caret->text(), QString::fromUtf8(shown)) << text.toStdString() << " at " << position;
    }
    // In the free row of the editors' labels, right of "Programm:".
    EXPECT_GT(form->lab_caret->x(), form->Label1->geometry().right());
    EXPECT_LE(form->lab_caret->geometry().bottom(), form->memo_program->y());
    EXPECT_LT(form->lab_caret->geometry().right(), form->Label8->x());
}

TEST_F(WindowGrowthTest, ctrlGAsksForALineAndGoesThere)
{
    ShowActive();
    const QString separator = QChar(QChar::LineSeparator);
    form->memo_program->setPlainText("eins\nzwei\ndrei" + separator + "vier\nf\xC3\xBC" "nf\n");
    QTest::keyClick(form->memo_program, Qt::Key_Down);
    // Two answers for three questions: the third finds none left and counts as cancelled.
    boxes.NumberAnswers = {4, 9};
    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(form->lab_caret->text(), "Zeile 4, Spalte 1");
    EXPECT_EQ(form->memo_program->textCursor().position(), QString("eins\nzwei\ndrei\n").size());
    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(form->lab_caret->text(), "Zeile 5, Spalte 1"); // past the end: the last line
    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_G)); // cancelled
    EXPECT_EQ(form->lab_caret->text(), "Zeile 5, Spalte 1");

    using TAsked = TRecordingBoxes::TNumberAsked;
    const QString label = QString::fromUtf8("Zeile (1 bis 5):");
    // Each box offers the caret's current line: 2, then 4, then 5. The range ends at 5 although
    // the text ends with a newline: the empty line after it is not counted.
    EXPECT_EQ(boxes.NumbersAsked, std::vector<TAsked>({{label, 2, 1, 5}, {label, 4, 1, 5}, {label, 5, 1, 5}}));
    EXPECT_EQ(QApplication::focusWidget(), form->memo_program);
}

TEST_F(WindowGrowthTest, settingsLiveInQuendalsOwnFile)
{
    // Has to come first: a default QSettings takes its file from the application's names.
    SetSettingsNames();
    EXPECT_EQ(QSettings().fileName(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/quendal/quendal.conf");
    form->chk_follow->click();
    // Writes pending changes out now, since QSettings may otherwise delay them and the file might
    // not exist yet.
    QSettings().sync();
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/quendal/quendal.conf"));
    // Toggles the box back, so that the stored choice is not left changed.
    form->chk_follow->click();
}

} // namespace
