#pragma once

#include "FileDialogs.h"
#include "RangePicture.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class IMessageBoxes;
class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class TCellProbe;
class TRangeDrawer;
class TRunPictureView;

// The separate window "Verlauf": the picture of the run since Start or Reset at the
// window's size, drawn again on a worker as the run goes on; pointing at it tells a
// cell's symbol, a click goes to a row's step, and a band of rows can be enlarged.
class THistoryWindow : public QWidget {
    Q_OBJECT
public:
    THistoryWindow(IMessageBoxes& boxes, TFileDialogRunner& dialogs, QWidget* parent = nullptr);

    // The machine as Start or Reset left it, made afresh for every re-run.
    std::function<std::unique_ptr<TFastMachine>()> FreshMachine;
    // The machine as it stands now; null while it cannot be read (Bis Ende has it).
    std::function<std::unique_ptr<TFastMachine>()> CurrentMachine;
    // Takes the machine to a step of the run, as Zurück does.
    std::function<void(int64_t step)> OnGoToStep;

    // A new run begins (Start, Reset).
    void Restart();
    // The machine stands at step of the run: drawn when the window next draws.
    void MachineMoved(int64_t step);
    // Shows the window; the first time beside main.
    void OpenBeside(const QWidget& main);

    // The steps drawn: the whole run known so far unless a band of it was enlarged.
    int64_t FirstStep() const;
    int64_t LastStep() const;
    void ShowSteps(int64_t first, int64_t last);
    void ShowWholeRun();
    void GoToTypedStep();

    TRunPictureView* View() const { return FView; }
    QLineEdit* StepField() const { return FStepField; }
    QLabel* StatusLine() const { return FStatus; }
    QAction* SaveImageAction() const { return FSaveImage; }
    const TRangePicture* Picture() const { return FPicture.get(); }

signals:
    // A picture of the run as it stood at the last request has been shown.
    void PictureShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IMessageBoxes& FBoxes;
    TFileDialogRunner& FDialogs;
    TRunPictureView* FView;
    QLineEdit* FStepField;
    QLabel* FStatus;
    QAction* FSaveImage;
    TRangeDrawer* FDrawer;
    QTimer* FRedraw;
    QString FImageFile;
    bool FPlaced = false;

    // The farthest the run has come; a step back leaves it, and the picture, as they are.
    std::shared_ptr<const TFastMachine> FFarthest;
    bool FBehind = true; // the machine may stand beyond FFarthest
    int64_t FStep = 0;   // where the machine stands
    std::optional<std::pair<int64_t, int64_t>> FRange;
    std::shared_ptr<const TRangePicture> FPicture;
    TCellProbe* FProbe;
    QPoint FPointed; // where the pointer was when the probe was last asked
    std::chrono::steady_clock::duration FTakeCost{};
    // What the last drawing started was asked to show.
    struct TAsked {
        int64_t First = -1, Last = -1;
        QSize Size;
        bool operator==(const TAsked&) const = default;
    };
    TAsked FAsked;
    TAsked Wanted() const;

    void CreateControls();
    void AddKeys();
    void ScheduleRedraw();
    void Redraw();
    void TakeCurrentMachine();
    void ShowPicture(std::shared_ptr<const TRangePicture> picture);
    void ShowRange();
    void MarkStep();
    std::optional<int> RowOfStep(int64_t step) const;
    std::optional<int64_t> StepAtRow(int y) const;
    void Point(int x, int y);
    void ShowPointed(int64_t step, uint64_t cell, const std::string& symbol);
    void ZoomAt(int y, bool in);
    void ZoomBand(int fromY, int toY);
    void GoTo(int64_t step);
    void SaveImage();
};
