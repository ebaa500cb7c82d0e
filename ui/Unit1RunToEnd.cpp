#include "Unit1.h"

#include "ProgramEditorAid.h"
#include "RunToEnd.h"
#include "StepHistory.h"
#include "Strings.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <limits>

namespace {
// The fallback font is wider than the designed one, and this caption is the
// longest of the row: narrow the letters until it fits between the button's edges.
void NarrowToFit(QPushButton& button, const QString& caption)
{
    QFont font = button.font();
    const int room = button.width() - 8;
    for (int stretch = 95; stretch >= 70 && QFontMetrics(font).horizontalAdvance(caption) > room; stretch -= 5)
        font.setStretch(stretch);
    button.setFont(font);
}
} // namespace

void TForm1::CreateRunToEnd()
{
    but_toend = NewButton(ui_text::ToEnd, 248, true);
    but_toend->setAccessibleName(QString::fromUtf8(ui_text::ToEndName));
    NarrowToFit(*but_toend, QString::fromUtf8(ui_text::ToEndName));
    Connect(but_toend, &TForm1::but_toendClick);
    FRunToEnd = new TRunToEnd(this);
    FRunToEnd->OnProgress = [this](const QString& state, int64_t steps) { ShowRunProgress(state, steps); };
    FRunToEnd->OnEnded = [this] { Guarded([this] { ShowRunToEndResult(FRunToEnd->Finish()); }); };
}

void TForm1::but_toendClick()
{
    if (RunningToEnd())
        return;
    // A machine never loaded or already halted starts afresh, as with Start.
    if (!FMachineLoaded || FMachine->Halted)
        StartMachine();
    Timer->SetEnabled(false);
    but_pause->setText(QString::fromUtf8(ui_text::Pause));
    FHistory->Forget(); // the engine keeps no records: stepping back runs again
    FRunToEnd->Start(*FMachine, FProgramAid->BreakpointLines(), std::numeric_limits<int64_t>::max(), FDetectLoops);
}

// The worker has the machine: the window must leave it alone.
bool TForm1::RunningToEnd() const
{
    return FRunToEnd && FRunToEnd->Running();
}

// Ends a run to the end where it stands and shows where that is; false if
// none was going on.
bool TForm1::StopRunToEnd()
{
    if (!RunningToEnd())
        return false;
    ShowRunToEndResult(FRunToEnd->Finish());
    return true;
}

void TForm1::ShowRunToEndResult(const TRunToEndResult& result)
{
    if (result.Failure.isEmpty()) {
        if (FReplay && FinishReplay())
            return;
        // In the order of a tick: the machine's own message, then what the step shows.
        if (!result.Message.empty() && FMachine->ShowMessage)
            FMachine->ShowMessage(result.Message);
        ShowStepResult();
        if (result.BreakpointLine > 0 && !FMachine->Halted && !RunningToEnd())
            PauseAtBreakpoint(result.BreakpointLine);
        if (!result.Endless.empty() && !RunningToEnd()) {
            // Paused where the proof was complete: Go On ticks on from there, without proofs.
            but_pause->setText(QString::fromUtf8(ui_text::GoOn));
            // The reason stays beside the status after the box is gone, until the next step.
            const std::string finding = msg::Format(ui_text::EndlessBox, result.Endless);
            const auto withProof = [&](const char* text) {
                return QString::fromStdString(result.EndlessProof.empty() ? finding
                                                                          : msg::FormatAll(text, {finding, result.EndlessProof}));
            };
            lab_reason->setText(withProof(ui_text::EndlessReasonProof));
            lab_reason->setToolTip(withProof(ui_text::EndlessReasonProof));
            FBoxes.ShowMessage(withProof(ui_text::EndlessBoxProof));
        }
        return;
    }
    FReplay.reset();
    if (result.MachineSpoilt) {
        FMachine->Tape.clear();
        LoadMachine();
        ResetMachine();
        ShowTape();
    }
    ShowStatus();
    FBoxes.ShowError(ErrorBoxText(result.Failure));
}

void TForm1::ShowRunProgress(const QString& state, int64_t steps)
{
    SetLabel(lab_state, state);
    SetLabel(lab_count, QString::number(steps));
    ShowRunStateInDiagram(state);
}
