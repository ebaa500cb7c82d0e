#pragma once

#include "Bitmap.h"
#include "FileDialogs.h"
#include "GrowingLayout.h"
#include "MessageBoxes.h"
#include "QuendalImpl.h"
#include "TapeView.h"
#include "Timer.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class TRunToEnd;
struct TRunToEndResult;
class TProgramEditorAid;
class TTapeEditorAid;
class TStepHistory;
class TTestRunWindow;
class TDiagramWindow;
class THistoryWindow;

// The program's one window: two editors, the run buttons, the status display
// and the tape view. Components and handlers are public, as the window's
// designer made them; the handlers run the machine (Unit1RunControl.cpp).
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(IMessageBoxes& boxes, TFileDialogRunner& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    QLabel* Label1;
    QPlainTextEdit* memo_program;
    QLabel* Label8;
    QPlainTextEdit* memo_tape;
    QFrame* Bevel1;
    QPushButton* but_reset;
    QPushButton* but_start;
    QPushButton* Button1;
    QPushButton* but_pause;
    QLabel* Label11;
    QLineEdit* edt_interval;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* lab_state;
    QLabel* Label10;
    QLabel* lab_position;
    QLabel* Label9;
    QLabel* lab_count;
    QLabel* Label5;
    QLabel* lab_read;
    QLabel* Label6;
    QLabel* lab_written;
    QLabel* Label7;
    QLabel* lab_move;
    QLabel* Label2;
    TTapeView* ScrollBox1;
    TImage* img_tape;
    TTimer* Timer;
    QMenu* pop_program;
    QAction* MenuItem1;
    QAction* MenuItem2;
    QMenu* pop_tape;
    QAction* Tapespeichern1;
    QAction* Tapeladen1;
    // Where any file dialog last looked; each editor's dialogs propose its own file (Unit1Files.cpp).
    TDialogPlace DialogPlace;
    TFileDialogs ProgramFiles;
    TFileDialogs TapeFiles;
    TFileDialogs TestFiles;
    QString FLastTestFile; // what Erneut ausführen runs again
    // Ctrl+S saves the program to its file, Ctrl+O loads a program.
    QAction* act_saveprogram;
    QAction* act_loadprogram;
    QPushButton* but_toend; // "Bis Ende" (Unit1RunToEnd.cpp)
    // Why the machine halted; empty while it can step. In free space right of the status rows.
    QLabel* lab_reason;
    // Findings, visible tabs, breakpoints and the executed line in memo_program.
    TProgramEditorAid* FProgramAid;
    // The blank tag and the blank's hint at memo_tape.
    TTapeEditorAid* FTapeAid;
    // Debugging (Unit1Debug.cpp): one step back, the tape view following the head, and the
    // editors' further context-menu items, shown after the file items.
    QPushButton* but_back;
    QCheckBox* chk_follow;
    QMenu* pop_program_more;
    QAction* act_breakpoint;
    QMenu* pop_tape_more;
    QAction* act_tapefromword;
    QAction* act_copytapeword;
    // "Tests ausführen…" in pop_program and its results window (Unit1Tests.cpp).
    QAction* TestsItem = nullptr;
    TTestRunWindow* FTestWindow = nullptr;
    // "Diagramm" and the state diagram window it opens (Unit1Diagram.cpp).
    QPushButton* but_diagram;
    TDiagramWindow* FDiagram;
    // "Verlauf" and the window with the picture of the run, which goes to any step of it (Unit1History.cpp).
    QPushButton* but_history;
    THistoryWindow* FHistoryWindow;
    void GoToStep(int64_t step);

    // Beside "Programm:", the caret's line and column; Ctrl+G asks for a line and goes there
    // (Unit1Layout.cpp).
    QLabel* lab_caret;
    QAction* act_gotoline;
    // Shown while an editor's text differs from what Start or Reset last loaded (Unit1Changed.cpp).
    QLabel* lab_changed;
    bool ChangedCheckPending() const;

    void FormCreate();
    void FormDestroy();
    void but_resetClick();
    void but_startClick();
    void Button1Click();
    void but_pauseClick();
    void TimerTimer();
    void edt_intervalChange();
    void MenuItem1Click();
    void MenuItem2Click();
    void Tapespeichern1Click();
    void Tapeladen1Click();
    void but_toendClick();
    void but_backClick();
    void chk_followClick();
    void act_breakpointClick();
    void act_tapefromwordClick();
    void act_copytapewordClick();
    void TestsItemClick();
    void but_diagramClick();
    void but_historyClick();
    void act_saveprogramClick();
    void act_gotolineClick();

    // Loads the files named on the command line (an empty name keeps the sample) as the
    // load items do, a failure in the error box; each editor's dialogs then propose its file.
    void LoadStartFiles(const QString& programFile, const QString& tapeFile);

    std::unique_ptr<TQuendal> FMachine;
    std::unique_ptr<TBitmap> FTapeBitmap;
    // Runs FMachine to its end on a worker thread; the machine is the worker's meanwhile.
    TRunToEnd* FRunToEnd = nullptr;
    bool FDetectLoops = true; // Bis Ende stops once the machine is proven never to halt
    // Takes the machine back to earlier steps of the run since the last Start or Reset.
    std::unique_ptr<TStepHistory> FHistory;

protected:
    void showEvent(QShowEvent* event) override;
    // The client's resizes, which move and widen the controls beyond the designed size.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Unsaved edits are saved or dropped only when the user says so (Unit1Files.cpp).
    void closeEvent(QCloseEvent* event) override;

private:
    IMessageBoxes& FBoxes;
    QScrollArea* FScroller;
    QWidget* FClient;
    bool FPlaced = false;
    // The tape the view shows once Start or Reset has replaced the machine's.
    std::optional<TLineList> FShownTape;
    int64_t FShownPosition = 0;
    bool FMachineLoaded = false; // by Start or Reset

    // Labels size themselves to their text, one text line high.
    static void SetLabel(QLabel* label, const QString& text);
    void CreateComponents();
    void SetTabOrder();
    void FitOutsideSize(int tries);
    TGrowingLayout FGrowing;
    void CreateLayoutAids();
    void FollowClientSize();
    // The client of a window of the designed outside size: smaller by the frame once it is known.
    QSize FDesignedClientSize{696, 476};
    void ShowCaretPosition();
    // Fingerprints of what Start or Reset last loaded, to tell whether the editors still hold it:
    // a copy of the text would double a long tape's memory.
    size_t FLoadedProgram = 0, FLoadedTape = 0;
    QTimer* FChangedCheck;
    void CreateChangedNote();
    void RememberLoadedTexts(const TLineList& program, const TLineList& tape);
    void ShowChangedNote();
    QLabel* NewLabel(const char* text, int left, int top, bool bold = false, bool underline = false);
    QPushButton* NewButton(const char* text, int left, bool bold);
    void Connect(QPushButton* button, void (TForm1::*handler)());
    // The file items, then those of more (made here), then the editor's own edit actions.
    QMenu* NewEditorMenu(QPlainTextEdit* editor, const char* saveText, const char* loadText, QMenu*& more);
    void Connect(QAction* action, void (TForm1::*handler)());
    void Guarded(const std::function<void()>& handler);

    void StartMachine();
    void ResetMachine();
    // One step, as a tick makes it; a tick (not Step) pauses after a breakpoint line.
    void StepMachine(bool stopAtBreakpoint);
    void CreateDebugControls();
    void PauseAtBreakpoint(int64_t line);
    void ShowSteppedBack();
    void UpdateBackButton();
    void FollowHead();
    QString TapeWordBlank = QStringLiteral("_");
    // A step back that runs the loaded machine again on the worker: to FastTo, then Target.
    struct TReplay {
        int64_t FastTo, Target;
    };
    std::optional<TReplay> FReplay;
    void ReplayTo(int64_t target);
    bool FinishReplay();
    // Steps at the last display, to tell whether the step since executed an instruction.
    int64_t FShownSteps = 0;

    void CreateEditorAids();
    void ShowHaltReasonAndLine();
    void ForgetHaltReasonAndLine();
    void LoadMachine();
    void CreateRunToEnd();
    void CreateDiagram(TFileDialogRunner& dialogs);
    void ShowLoadedInDiagram(const TLineList& program);
    void ShowStepInDiagram();
    void ShowRunStateInDiagram(const QString& state);
    void CreateHistory(TFileDialogRunner& dialogs);
    void ShowRunInHistory();
    bool RunningToEnd() const;
    bool StopRunToEnd();
    void ShowRunToEndResult(const TRunToEndResult& result);
    void ShowRunProgress(const QString& state, int64_t steps);
    void ShowStepResult();
    void ShowStatus();
    void ShowTape();
    void PaintTapePart();
    // False when the user cancelled the dialog.
    bool SaveEditor(QPlainTextEdit& editor);
    void WriteEditor(QPlainTextEdit& editor, const QString& path);
    void LoadEditor(QPlainTextEdit& editor);
    // Unsaved changes are saved or dropped first when the user says so; false when cancelled.
    bool MayReplace(QPlainTextEdit& editor);
    TFileDialogs& FilesOf(const QPlainTextEdit& editor);
    void CreateFileKeys();
    void UpdateWindowTitle();
    bool MayClose();
    bool SaveChangedEditors();
    void LoadStartFile(QPlainTextEdit& editor, const QString& path);
    static void ReadIntoEditor(QPlainTextEdit& editor, const QString& path);
    void CreateTestsItem();
    void RunTestFile();
    TTestRunWindow* TestWindow();
    void PutOnTape(const TLineList& tape);
};
