/*
 * Checks the main window from outside, through the members of `form`: place and size, start texts,
 * tab order, scrolling, how editor text becomes the machine's lines, and which texts the user
 * reads. Tests that depend on the real screen, such as frame, focus, scroll ranges or wrapping,
 * show the window and wait for it before they look. The others read the widgets directly or call
 * the click handlers themselves, so they need no visible window. Waits that poll for a condition
 * are bounded by ExpectedEventBound.
 */
#include "SampleMachine.h"
#include "WindowFixture.h"

#include <QCheckBox>

#include "Application.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>


TEST_F(WindowTest, windowHasItsCaptionPlaceSizeAndFont)
{
    // The frame belongs to the window system and is known only after the window is exposed, so the
    // outside size can settle a little later than show().
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    (void)QTest::qWaitFor([&] { return form->frameGeometry() == QRect(192, 107, 696, 476); }, ExpectedEventBound);
    // The result of the wait above is ignored: if the frame does not get there in time, the
    // comparison below fails and prints the rectangle it found.
    EXPECT_EQ(form->windowTitle(), "Quendal -- Turing Maschinen Simulation v1.0");
    EXPECT_EQ(form->frameGeometry(), QRect(192, 107, 696, 476));
    EXPECT_EQ(QFontMetrics(form->font()).height(), 13);
}

// Geometry is relative to the parent widget, so this test needs no shown window. The labels are
// checked by position and height, not by width, which depends on the font.
TEST_F(WindowTest, controlsSitAtTheirPlacesWithTheirSizesAndTexts)
{
    // The text column is compared for push buttons alone. For the other controls it just appears
    // in the failure message, which is why the interval's "500" is checked again after the loop.
    const std::tuple<QWidget*, QRect, QString> controls[] = {
        {form->memo_program, {24, 32, 561, 209}, {}},
        {form->memo_tape, {600, 32, 73, 209}, {}},
        {form->Bevel1, {4, 248, 681, 9}, {}},
        {form->but_reset, {24, 256, 49, 25}, "&Reset"},
        {form->but_start, {80, 256, 49, 25}, "&Start"},
        {form->Button1, {136, 256, 49, 25}, "S&tep"},
        {form->but_pause, {192, 256, 49, 25}, "&Pause"},
        {form->edt_interval, {552, 256, 121, 21}, "500"},
        {form->ScrollBox1, {24, 352, 649, 89}, {}},
    };
    for (const auto& [widget, geometry, text] : controls) {
        EXPECT_EQ(widget->geometry(), geometry) << widget->metaObject()->className() << " " << text.toStdString();
        // The cast gives null for editors, bevel and scroll box, which skips the button checks for
        // them.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), text);
            EXPECT_TRUE(button->font().bold());
        }
    }
    EXPECT_EQ(form->edt_interval->text(), "500");

    // label, position, text, bold, underlined
    const std::tuple<QLabel*, QPoint, QString, bool, bool> labels[] = {
        {form->Label1, {24, 16}, "Programm:", true, false},
        {form->Label8, {592, 16}, "Anfangs-Band:", true, false},
        {form->Label3, {24, 288}, "Status:", true, false},
        {form->Label4, {48, 304}, "Zustand:", false, true},
        {form->lab_state, {104, 304}, "lab_state", false, false},
        {form->Label10, {184, 304}, "Position:", false, true},
        {form->lab_position, {264, 304}, "lab_state", false, false},
        {form->Label9, {344, 304}, "Schritte:", false, true},
        {form->lab_count, {416, 304}, "lab_state", false, false},
        {form->Label5, {48, 320}, "gelesen:", false, true},
        {form->lab_read, {104, 320}, "lab_read", false, false},
        {form->Label6, {184, 320}, "geschrieben:", false, true},
        {form->lab_written, {264, 320}, "lab_written", false, false},
        {form->Label7, {344, 320}, "Bewegung: ", false, true},
        {form->lab_move, {416, 320}, "lab_move", false, false},
        {form->Label2, {24, 336}, "Band:", true, false},
    };
    for (const auto& [label, at, text, bold, underline] : labels) {
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->pos(), at) << text.toStdString();
        EXPECT_EQ(label->font().bold(), bold) << text.toStdString();
        EXPECT_EQ(label->font().underline(), underline) << text.toStdString();
        EXPECT_EQ(label->height(), 13) << text.toStdString();
    }
    // Set right-aligned to where the designed font ends, clear of its field.
    EXPECT_EQ(form->Label11->text(), "Timer-Intervall [ms]:");
    // QRect::right() is x + width - 1, so a label at 448 that is 91 wide ends at 538, left of the
    // field that starts at 552. The left edge is not checked, as it moves with the width of the
    // text.
    EXPECT_EQ(form->Label11->geometry().right(), 448 + 91 - 1);
    EXPECT_LT(form->Label11->geometry().right(), form->edt_interval->x());

    // The timer starts switched off, with the same 500 ms that the interval field shows.
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(form->Timer->Interval(), 500u);
    EXPECT_FALSE(form->img_tape->HasPicture());
    EXPECT_EQ(form->img_tape->Width(), 30);
    EXPECT_EQ(form->img_tape->Height(), 69);
    EXPECT_NE(form->FMachine, nullptr);
    EXPECT_NE(form->FTapeBitmap, nullptr);
}

TEST_F(WindowTest, editorsStartWithTheSampleProgramAndTapeByteForByte)
{
    const std::string program = form->memo_program->toPlainText().toStdString();
    // Umlauts are written as their UTF-8 bytes, so the comparison does not depend on the encoding
    // of this source. The text ends without a line break.
    EXPECT_EQ(program,
        ";Beispielprogramm: L\xC3\xB6schen einer Kette aus dem Zeichen \"1\"\n"
        "\n"
        ";Zustand\tEingabe\tOpertaion\tFolgezustand\n"
        "; * steht f\xC3\xBCr den Anfangszustand\n"
        "; # steht f\xC3\xBCr den Endzustand\n"
        "; ; markiert einen Kommentar (bis Ende der Zeile)\n"
        "\n"
        "*1\t1\t0,rechts\t1\t;Anfangszustand\n"
        "1\t0\t0,rechts\t2\t\n"
        "#2\t\t\t\t;Endzustand");
    EXPECT_EQ(form->memo_tape->toPlainText().toStdString(), "1\n1\n1\n1\n1\n1\n1\n1\n1\n0\n0\n0\n0\n1\n0\n0\n1\n0");
    // The same texts once more, now split into lines as EditorLines returns them.
    EXPECT_EQ(EditorLines(*form->memo_program), SampleProgramLines());
    EXPECT_EQ(EditorLines(*form->memo_tape), SampleTapeLines());
}

TEST_F(WindowTest, tabWalksTheTabOrderFromTheProgramEditorAndTypesNoTab)
{
    form->show();
    form->activateWindow();
    // Key focus exists only in an active window; without this wait focusWidget() could still be
    // null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->memo_program);
    const QString program = form->memo_program->toPlainText();

    form->but_back->setEnabled(true); // as after a step: a disabled button takes no focus
    // The order differs from the layout on screen: Pause and the tape editor come before the step
    // button. The program editor stands last because the walk must close its circle there.
    const std::vector<QWidget*> order = {form->but_reset, form->but_start, form->but_pause, form->memo_tape,
        form->Button1, form->edt_interval, form->but_toend, form->but_back, static_cast<QWidget*>(form->chk_follow), form->but_diagram, form->but_history, form->memo_program};
    for (QWidget* next : order) {
        // The key goes to whatever has the focus now, so an editor that took Tab as text would
        // keep the focus and fail here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
    // The focus is back on the program editor, the last entry, so the way back starts one before
    // it, at but_history, and ends at but_reset.
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), *it);
    }
    // The program holds tabs of its own and must be compared whole; the tape starts with none, so
    // looking for one is enough.
    EXPECT_EQ(form->memo_program->toPlainText(), program);
    EXPECT_EQ(form->memo_tape->toPlainText().contains('\t'), false);
}

TEST_F(WindowTest, smallWindowScrollsItsContents)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The scroll area is found by type, as a child of the window.
    auto* scroller = form->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    // The window fits its outside size once framed, 50 ms after it is shown; on a
    // loaded machine that can land after the resize below, so let it happen first.
    QTest::qWait(300);
    // Smaller than the contents in both directions, so both scroll bars need a range. The layout
    // follows the resize through events, hence the polling.
    form->resize(300, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return scroller->horizontalScrollBar()->maximum() > 0 && scroller->verticalScrollBar()->maximum() > 0;
    }, ExpectedEventBound));
    EXPECT_EQ(form->but_reset->geometry(), QRect(24, 256, 49, 25)); // controls keep their places

    // Now the contents fit, and both ranges must fall back to 0.
    form->resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return scroller->horizontalScrollBar()->maximum() == 0 && scroller->verticalScrollBar()->maximum() == 0;
    }, ExpectedEventBound));
}

TEST_F(WindowTest, machineGetsLogicalLinesHoweverTheEditorWraps)
{
    const std::string longCell(5000, 'x');
    // The comment's tail is a complete instruction. If wrapped screen lines were handed over, it
    // could start a line and be read as a second instruction.
    const std::string longComment = ";" + std::string(300, 'c') + " *a\tx\ty,links\tb";
    form->memo_program->setPlainText(QString::fromStdString(longComment + "\n*s\t\t,r\ts\n"));
    form->memo_tape->setPlainText(QString::fromStdString("abcdefghijklmnopqrstuvwxyz0123456789\n\n" + longCell + "\n"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The line count comes from the layout, which is why the window is shown first.
    ASSERT_GT(form->memo_tape->document()->firstBlock().layout()->lineCount(), 1); // it does wrap on screen

    form->but_resetClick();
    // The empty second line stays as a cell of its own, while the line break at the end adds none:
    // three cells, the last 5000 characters long.
    EXPECT_EQ(form->FMachine->Tape, TLineList({"abcdefghijklmnopqrstuvwxyz0123456789", "", longCell}));
    ASSERT_EQ(form->FMachine->Instructions.size(), 1u);
    EXPECT_EQ(form->FMachine->Instructions[0]->State, "s");
}

TEST_F(WindowTest, editorLinesSplitAtEveryLineBreakAndDropOnlyAFinalEmptyOne)
{
    // Empty text gives no line, a lone line break gives one empty line. "a\n\nb\n\n" splits into
    // five pieces, of which the last, empty one is dropped and four stay.
    const std::pair<QString, TLineList> cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\n\nb\n\n", {"a", "", "b", ""}},
        {QString("a") + QChar::LineSeparator + "b", {"a", "b"}},
        {QString::fromUtf8("\xC3\xA4\t\xC2\xA0"), {"\xC3\xA4\t\xC2\xA0"}}, // tab and no-break space kept
    };
    for (const auto& [text, lines] : cases) {
        form->memo_tape->setPlainText(text);
        EXPECT_EQ(EditorLines(*form->memo_tape), lines) << text.toStdString();
    }
}

TEST_F(WindowTest, statusShowsStatesAndSymbolsLiterally)
{
    // State, symbol and target contain characters that a label could take as markup or as an
    // accelerator.
    UseProgram({"*a&b\tx\t<b>y</b>,r\t&&c"}, {"x"});
    form->but_resetClick();
    form->Button1Click();
    // After one step the state is the instruction's target, "x" has been read and the tagged
    // symbol written, each spelled as in the program.
    EXPECT_EQ(Status().mid(0, 5), QStringList({"&&c", "1", "1", "x", "<b>y</b>"}));
    // Shown as typed: as wide as the plain text, not as markup or with "&" taken away.
    for (QLabel* label : {form->lab_state, form->lab_written}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_NEAR(label->width(), label->fontMetrics().horizontalAdvance(label->text()), 1);
    }
}

TEST_F(WindowTest, qtsOwnTextsAreGerman)
{
    // Must come before the menu is made, since the action texts are translated while it is built.
    ASSERT_TRUE(InstallGermanTranslation());
    // The caller owns the menu, so it is held by a unique_ptr.
    const std::unique_ptr<QMenu> menu(form->memo_program->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text().section(u'\t', 0, 0); // without the shortcut
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Alles ausw\xC3\xA4hlen"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("&Kopieren")));
}
