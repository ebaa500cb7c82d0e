/*
 * Creates the history window and takes the machine to a step chosen there, back or ahead. The
 * window works through callbacks: two give it machines separate from FMachine, and one sends the
 * chosen step to GoToStep. In the other direction, ShowRunInHistory tells it where the machine now
 * stands.
 */
#include "Unit1.h"

#include "HistoryWindow.h"
#include "RunToEnd.h"
#include "StepHistory.h"
#include "Strings.h"

#include <QPushButton>

void TForm1::CreateHistory(TFileDialogRunner& dialogs)
{
    // In the free row right of "Kopf folgen", under "Diagramm".
    but_history = new QPushButton(QString::fromUtf8(ui_text::HistoryButton), FClient);
    but_history->setGeometry(360, 333, 60, 19);
    but_history->setAutoDefault(false);
    but_history->setAccessibleName(QString::fromUtf8(ui_text::HistoryTitle));
    Connect(but_history, &TForm1::but_historyClick);

    FHistoryWindow = new THistoryWindow(FBoxes, dialogs, this);
    FHistoryWindow->FreshMachine = [this] { return std::make_unique<TFastMachine>(FHistory->Loaded()); };
    FHistoryWindow->CurrentMachine = [this]() -> std::unique_ptr<TFastMachine> {
        // During a run to the end the worker changes FMachine, so copying it here could catch it
        // half changed.
        if (!FMachineLoaded || RunningToEnd())
            return nullptr;
        return std::make_unique<TFastMachine>(*FMachine);
    };
    FHistoryWindow->OnGoToStep = [this](int64_t step) { Guarded([this, step] { GoToStep(step); }); };
}

void TForm1::but_historyClick()
{
    FHistoryWindow->OpenBeside(*window());
}

// As Zurück goes one step back, to any step: from the records where they reach, else the
// loaded machine runs again on the worker, which also goes forwards.
void TForm1::GoToStep(int64_t target)
{
    if (FReplay || !FMachineLoaded)
        return;
    StopRunToEnd();
    if (Timer->Enabled()) {
        Timer->SetEnabled(false);
        but_pause->setText(QString::fromUtf8(ui_text::GoOn));
    }
    // A halted machine goes no further: halted at step 40, a target of 100 becomes 40 and only the
    // display is refreshed.
    if (FMachine->Halted)
        target = std::min(target, FMachine->Steps);
    if (target == FMachine->Steps) {
        ShowSteppedBack();
        return;
    }
    // From step 50 to step 20 takes 30 records: with 29, or for a target of 60, ReplayTo does the
    // work.
    const bool recorded = target <= FMachine->Steps && !FHistory->NeedsReplay(*FMachine) &&
                          FMachine->Steps - target <= int64_t(FHistory->RecordCount());
    if (recorded) {
        while (FMachine->Steps > target)
            FHistory->StepBack(*FMachine);
        ShowSteppedBack();
    } else {
        ReplayTo(target);
    }
    UpdateBackButton();
}

void TForm1::ShowRunInHistory()
{
    if (!RunningToEnd())
        FHistoryWindow->MachineMoved(FMachine->Steps);
}
