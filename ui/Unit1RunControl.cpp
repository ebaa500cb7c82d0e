#include "Unit1.h"

#include "Convert.h"
#include "EditorLines.h"
#include "HistoryWindow.h"
#include "IsIntegerText.h"
#include "RunToEnd.h"
#include "ProgramEditorAid.h"
#include "StepHistory.h"
#include "TapePicture.h"
#include "Strings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
} // namespace

void TForm1::but_startClick()
{
    StopRunToEnd();
    StartMachine();
    Timer->SetEnabled(true);
}

// Start's steps up to the timer.
void TForm1::StartMachine()
{
    for (QLabel* label : {lab_state, lab_position, lab_count, lab_read, lab_written, lab_move})
        SetLabel(label, {});
    LoadMachine();
    but_pause->setText(QString::fromUtf8(ui_text::Pause));
    ResetMachine();
    SetLabel(lab_state, Text(FMachine->State));
    SetLabel(lab_position, QString::number(FMachine->Position));
    SetLabel(lab_count, QString::number(FMachine->Steps));
}

// Reset, and the run since then is what stepping back goes through.
void TForm1::ResetMachine()
{
    FMachine->Reset();
    FHistory->Begin(*FMachine);
    FHistoryWindow->Restart();
    ForgetHaltReasonAndLine();
    UpdateBackButton();
}

void TForm1::Button1Click()
{
    StopRunToEnd();
    StepMachine(false);
}

void TForm1::but_pauseClick()
{
    if (StopRunToEnd()) {
        // The run stops where it stands; Go On ticks on from there.
        if (!FMachine->Halted)
            but_pause->setText(QString::fromUtf8(ui_text::GoOn));
        return;
    }
    Timer->SetEnabled(!Timer->Enabled());
    but_pause->setText(QString::fromUtf8(Timer->Enabled() ? ui_text::Pause : ui_text::GoOn));
}

void TForm1::but_resetClick()
{
    StopRunToEnd();
    but_pause->setText(QString::fromUtf8(ui_text::Pause));
    Timer->SetEnabled(false);
    LoadMachine();
    ResetMachine();
}

void TForm1::TimerTimer()
{
    StepMachine(true);
}

void TForm1::StepMachine(bool stopAtBreakpoint)
{
    if (RunningToEnd())
        return;
    TStepHistory::TRecord before = TStepHistory::BeforeStep(*FMachine);
    FMachine->Step();
    FHistory->AfterStep(std::move(before), *FMachine);
    ShowStepResult();
    const int64_t line = FProgramAid->ExecutedLine();
    if (stopAtBreakpoint && !RunningToEnd() && !FMachine->Halted && line > 0 &&
        FProgramAid->BreakpointLines().count(line))
        PauseAtBreakpoint(line);
}

// Every way of stepping (tick, Step, Bis Ende) shows its result through here.
void TForm1::ShowStepResult()
{
    // A box of this step's may have let Bis Ende start meanwhile; its end shows the machine.
    if (RunningToEnd())
        return;
    ShowStatus();
    ShowStepInDiagram();
    ShowHaltReasonAndLine();
    if (FMachine->Halted) {
        Timer->SetEnabled(false);
        FBoxes.ShowMessage(QString::fromUtf8(ui_text::ProgramEnded));
    }
    ShowTape();
    UpdateBackButton();
    ShowRunInHistory();
}

void TForm1::edt_intervalChange()
{
    const QString text = edt_interval->text();
    if (!IsIntegerText(text.toStdString()))
        return;
    // A negative number counts as the unsigned 32-bit number with the same bits.
    Timer->SetInterval(static_cast<uint32_t>(StrToInt(text)));
}

void TForm1::LoadMachine()
{
    // Only the markers of this text count, as when quendal-run loads it: a text
    // without them must not start in a state of the one loaded before.
    FMachine->StartState.clear();
    FMachine->EndState.clear();
    const TLineList program = EditorLines(*memo_program);
    FMachine->LoadProgram(program);
    FMachineLoaded = true;
    ShowLoadedInDiagram(program);
    // The view goes on showing the old tape until the next step; LoadTape
    // replaces the machine's tape anyway, so take it instead of copying it.
    if (img_tape->HasPicture() && !FShownTape) {
        FShownTape = std::move(FMachine->Tape);
        FShownPosition = FMachine->Position;
    }
    const TLineList tape = EditorLines(*memo_tape);
    FMachine->LoadTape(tape);
    RememberLoadedTexts(program, tape);
}

void TForm1::ShowStatus()
{
    const TQuendal& m = *FMachine;
    SetLabel(lab_state, Text(m.State));
    SetLabel(lab_position, QString::number(m.Position));
    SetLabel(lab_count, QString::number(m.Steps));
    SetLabel(lab_read, Text(m.LastRead));
    SetLabel(lab_written, Text(m.LastWritten));
    SetLabel(lab_move, QString::fromUtf8(m.LastMoveLeft ? ui_text::MoveLeft : ui_text::MoveRight));
}

void TForm1::ShowTape()
{
    FShownTape.reset();
    PaintTapePart();
    FollowHead();
}

void TForm1::PaintTapePart()
{
    if (!FMachine || !FTapeBitmap)
        return;
    // While a run to the end has the machine, only a tape taken before it is at hand.
    if (RunningToEnd() && !FShownTape)
        return;
    FTapeBitmap->SetDevicePixelRatio(ScrollBox1->viewport()->devicePixelRatioF());
    FTapeBitmap->KeepPart(ScrollBox1->VisiblePart());
    if (FShownTape)
        DrawTapePicture(*FShownTape, FShownPosition, *FTapeBitmap);
    else
        FMachine->DrawTape(*FTapeBitmap);
    ScrollBox1->SetPicture(*FTapeBitmap);
}
