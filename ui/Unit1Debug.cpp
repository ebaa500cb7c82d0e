#include "Unit1.h"

#include "EditorLines.h"
#include "ProgramEditorAid.h"
#include "RunToEnd.h"
#include "StepHistory.h"
#include "Strings.h"
#include "TapePicture.h"
#include "TapeWord.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>

#include <algorithm>
#include <utility>

namespace {
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Cells of context the view keeps on either side of the head when it follows it.
constexpr int64_t FollowContext = 3;

} // namespace

void TForm1::CreateDebugControls()
{
    but_back = NewButton(ui_text::Back, 304, true);
    but_back->setAccessibleName(Text(ui_text::BackName));
    Connect(but_back, &TForm1::but_backClick);

    // Beside the "Band:" label, in the free row above the tape view.
    chk_follow = new QCheckBox(Text(ui_text::FollowHead), FClient);
    chk_follow->setAccessibleName(Text(ui_text::FollowHeadName));
    chk_follow->move(72, 334);
    chk_follow->resize(chk_follow->sizeHint().width(), 17);
    chk_follow->setChecked(QSettings().value(QString::fromUtf8(ui_text::FollowHeadSetting), false).toBool());
    connect(chk_follow, &QCheckBox::clicked, this, [this] { Guarded([this] { chk_followClick(); }); });

    act_breakpoint = pop_program_more->addAction(Text(ui_text::ToggleBreakpoint));
    act_breakpoint->setShortcut(Qt::Key_F9);
    act_breakpoint->setShortcutContext(Qt::WidgetShortcut);
    memo_program->addAction(act_breakpoint); // F9 while the editor has the focus
    Connect(act_breakpoint, &TForm1::act_breakpointClick);
    act_tapefromword = pop_tape_more->addAction(Text(ui_text::TapeFromWord));
    Connect(act_tapefromword, &TForm1::act_tapefromwordClick);
    act_copytapeword = pop_tape_more->addAction(Text(ui_text::CopyTapeAsWord));
    Connect(act_copytapeword, &TForm1::act_copytapewordClick);
    but_back->setEnabled(false); // no step yet
}

void TForm1::but_backClick()
{
    if (FReplay)
        return; // already on its way back
    StopRunToEnd();
    if (Timer->Enabled()) {
        // Going back while the timer steps on would be undone by the next tick.
        Timer->SetEnabled(false);
        but_pause->setText(Text(ui_text::GoOn));
    }
    if (FMachine->Steps == 0)
        return;
    if (!FHistory->NeedsReplay(*FMachine)) {
        FHistory->StepBack(*FMachine);
        ShowSteppedBack();
    } else {
        ReplayTo(FMachine->Steps - 1);
    }
    UpdateBackButton();
}

// Billions of steps take a while: the worker runs them as Bis Ende does.
void TForm1::ReplayTo(int64_t target)
{
    FReplay = TReplay{FHistory->BeginReplay(*FMachine, target), target};
    if (FMachine->Steps == FReplay->FastTo)
        FinishReplay();
    else
        FRunToEnd->Start(*FMachine, {}, FReplay->FastTo);
}

// After the worker's part of a step back: the last steps with records, then the display.
// False if the run was stopped before its end; the machine then stands where it stopped.
bool TForm1::FinishReplay()
{
    const TReplay replay = *std::exchange(FReplay, std::nullopt);
    if (FMachine->Steps != replay.FastTo)
        return false;
    FHistory->EndReplay(*FMachine, replay.Target);
    ShowSteppedBack();
    return true;
}

// What the same number of steps from Start shows: step 0 as Start shows it.
void TForm1::ShowSteppedBack()
{
    ShowStatus();
    if (FMachine->Steps == 0)
        for (QLabel* label : {lab_read, lab_written, lab_move})
            SetLabel(label, {});
    ShowHaltReasonAndLine();
    ShowStepInDiagram();
    ShowTape();
    UpdateBackButton();
    ShowRunInHistory();
}

void TForm1::UpdateBackButton()
{
    // While Bis Ende runs the machine is the worker's; a click stops the run first.
    but_back->setEnabled(RunningToEnd() ? !FReplay : FMachine->Steps > 0);
}

void TForm1::PauseAtBreakpoint(int64_t line)
{
    Timer->SetEnabled(false);
    but_pause->setText(Text(ui_text::GoOn));
    const QString text = Text(ui_text::BreakpointStop).arg(line);
    lab_reason->setText(text);
    lab_reason->setToolTip(text);
}

void TForm1::chk_followClick()
{
    QSettings().setValue(QString::fromUtf8(ui_text::FollowHeadSetting), chk_follow->isChecked());
    if (chk_follow->isChecked() && img_tape->HasPicture())
        FollowHead();
}

// Scrolls the tape view, if need be, so that the head's cell shows with a few cells beside it.
void TForm1::FollowHead()
{
    if (!chk_follow->isChecked() || !img_tape->HasPicture() || RunningToEnd())
        return;
    using namespace tape_picture;
    const int64_t position = FShownTape ? FShownPosition : FMachine->Position;
    QScrollBar* bar = ScrollBox1->horizontalScrollBar();
    const int64_t width = ScrollBox1->viewport()->width();
    // A view too narrow for all the context centres the head's cell.
    const int64_t context = std::clamp<int64_t>((width - CellWidth) / 2, 0, FollowContext * Pitch);
    const int64_t left = img_tape->Left() + Margin + Pitch * std::max<int64_t>(position, 0);
    const int64_t from = left - context;
    const int64_t to = left + CellWidth + context;
    if (from < bar->value())
        bar->setValue(static_cast<int>(std::max<int64_t>(from, 0)));
    else if (to > bar->value() + width)
        bar->setValue(static_cast<int>(std::min<int64_t>(to - width, bar->maximum())));
}

void TForm1::act_breakpointClick()
{
    FProgramAid->ToggleBreakpointAtCaret();
}

void TForm1::act_tapefromwordClick()
{
    QString word, blank = TapeWordBlank;
    if (!FBoxes.AskTexts(Text(ui_text::TapeWordTitle), Text(ui_text::TapeWordLabel), word,
                         Text(ui_text::TapeBlankLabel), blank))
        return;
    TapeWordBlank = blank;
    TLineList cells = CellsOfWord(word.toStdString());
    cells.push_back(blank.toStdString());
    ReplaceEditorText(*memo_tape, cells);
}

void TForm1::act_copytapewordClick()
{
    TLineList cells = EditorLines(*memo_tape);
    if (!cells.empty())
        cells.pop_back(); // the last line is the blank, which the word leaves out
    QApplication::clipboard()->setText(QString::fromStdString(WordOfCells(cells)));
}
