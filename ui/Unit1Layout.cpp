/*
 * Makes the controls follow the window's size, and shows and sets the program editor's caret line.
 * FGrowing holds which edges each control follows, and each resize of FClient reaches it through
 * the event filter. CreateLayoutAids must run after the diagram, history and run-to-end buttons
 * are created, since it dereferences them.
 */
#include "Unit1.h"

#include "EditorLines.h"
#include "EditorPosition.h"
#include "Strings.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <climits>

void TForm1::CreateLayoutAids()
{
    lab_caret = new QLabel(FClient);
    lab_caret->setTextFormat(Qt::PlainText);
    lab_caret->move(104, 16); // right of "Programm:", in the row of the editors' labels
    // The signal connected next comes only when the caret moves, so the label gets its first text
    // here.
    ShowCaretPosition();
    connect(memo_program, &QPlainTextEdit::cursorPositionChanged, this, [this] { ShowCaretPosition(); });

    act_gotoline = new QAction(this);
    act_gotoline->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    act_gotoline->setShortcutContext(Qt::WindowShortcut);
    addAction(act_gotoline);
    Connect(act_gotoline, &TForm1::act_gotolineClick);

    // The program editor takes the extra width and height, the tape editor the extra height, the
    // tape view the extra width; everything below the editors moves down with the bottom edge.
    using enum TGrowingLayout::TFollow;
    FGrowing.Add(*memo_program, GrowWidth | GrowHeight);
    FGrowing.Add(*Label8, MoveRight);
    FGrowing.Add(*memo_tape, MoveRight | GrowHeight);
    FGrowing.Add(*Bevel1, MoveDown | GrowWidth);
    // The inner frame moves down with Bevel1, its parent, and needs only the width. Bevel1 must
    // contain a QFrame, as the result is dereferenced.
    FGrowing.Add(*Bevel1->findChild<QFrame*>(), GrowWidth);
    for (QWidget* control : std::initializer_list<QWidget*>{but_reset, but_start, Button1, but_pause, but_toend,
             but_back, but_diagram, Label3, Label4, lab_state, Label10, lab_position, Label9, lab_count, Label5,
             lab_read, Label6, lab_written, Label7, lab_move, Label2, chk_follow, but_history})
        FGrowing.Add(*control, MoveDown);
    // Right-aligned with the tape editor above them.
    FGrowing.Add(*Label11, MoveRight | MoveDown);
    FGrowing.Add(*edt_interval, MoveRight | MoveDown);
    FGrowing.Add(*lab_changed, MoveRight | MoveDown);
    FGrowing.Add(*lab_reason, MoveDown | GrowWidth);
    FGrowing.Add(*ScrollBox1, MoveDown | GrowWidth);
    FClient->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FClient && event->type() == QEvent::Resize)
        FollowClientSize();
    return QWidget::eventFilter(watched, event);
}

void TForm1::FollowClientSize()
{
    // Measured from the designed size, not the last one: growing from 100 to 150 extra pixels
    // passes 150, not 50.
    FGrowing.Apply(FClient->size() - FDesignedClientSize);
}

void TForm1::ShowCaretPosition()
{
    const TEditorPosition at = CaretPosition(*memo_program);
    SetLabel(lab_caret, QString::fromUtf8(ui_text::CaretPosition).arg(at.Line).arg(at.Column));
}

void TForm1::act_gotolineClick()
{
    // At least 1, so that the range offered is valid even for an empty editor.
    const int lines = static_cast<int>(std::clamp<size_t>(EditorLines(*memo_program).size(), 1, INT_MAX));
    int line = static_cast<int>(std::min<int64_t>(CaretPosition(*memo_program).Line, lines));
    if (!FBoxes.AskNumber(QString::fromUtf8(ui_text::GoToLineTitle),
                          QString::fromUtf8(ui_text::GoToLineLabel).arg(lines), line, 1, lines))
        return;
    GoToEditorLine(*memo_program, std::clamp(line, 1, lines));
    memo_program->setFocus();
}
