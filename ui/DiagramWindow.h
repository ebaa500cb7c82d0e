#pragma once

#include "DiagramLayouter.h"
#include "FileDialogs.h"
#include "LineList.h"

#include <QWidget>

#include <chrono>
#include <functional>

class IMessageBoxes;
class QAction;
class QLabel;
class QStackedLayout;
class TDiagramView;

// Where a window whose frame has this size goes beside the main window's frame: right of
// it, else left of it, else where it covers the least of it; always wholly on the screen,
// made smaller if the screen is.
QRect BesideOnScreen(const QRect& mainFrame, QSize frameSize, const QRect& screen);

// The separate window "Zustandsdiagramm": the loaded program as a state diagram,
// laid out off the window's thread once per program, highlighted after each step.
class TDiagramWindow : public QWidget {
    Q_OBJECT
public:
    TDiagramWindow(IMessageBoxes& boxes, TFileDialogRunner& dialogs, QWidget* parent = nullptr);

    // The program to draw; laid out now if the window is shown, else when it is.
    void SetProgram(const TLineList& program);
    void ShowMachine(const std::string& state, int64_t line);
    // Says, above the diagram, that the editor holds a newer program than the one drawn.
    void ShowOlderProgramNote(bool show);
    void SetLayoutBudget(std::chrono::milliseconds budget) { FLayouter->SetBudget(budget); }

    // Shows the window; the first time beside main and wholly on main's screen.
    void OpenBeside(const QWidget& main);

    TDiagramView* View() const { return FView; }
    QLabel* Message() const { return FMessage; }
    QLabel* Note() const { return FNote; }
    QAction* SaveImageAction() const { return FSaveImage; }
    bool ShowsDiagram() const;

    std::function<void(int64_t line)> OnLineClicked;

signals:
    // The window shows the diagram of the last program, or says why it cannot.
    void LayoutFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IMessageBoxes& FBoxes;
    TFileDialogRunner& FDialogs;
    QString FImageFile;
    QString FImageFilter;
    TDiagramLayouter* FLayouter;
    TDiagramView* FView;
    QLabel* FMessage;
    QLabel* FNote;
    QStackedLayout* FStack;
    QAction* FSaveImage;
    TLineList FProgram;
    bool FLaidOut = false;
    bool FPlaced = false;

    void LayOutIfShown();
    void ShowResult(std::shared_ptr<const TDiagramResult> result);
    void ShowText(const char* text);
    void AddZoomKeys();
    void SaveImage();
    bool WriteImage(const QString& path, bool svg);
};
