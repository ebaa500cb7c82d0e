/*
 * Builds the main window and takes it down again. The constructor lays the controls out at fixed
 * positions on a client widget inside a scroll area, wires them to handlers, and makes the
 * machine, tape bitmap and step history last. Clicks, menu items, interval edits, timer ticks and
 * tape painting wired here go through Guarded, which hands the call and the message boxes to
 * RunGuarded. After the first show the size is corrected once for the window frame. Teardown runs
 * the other way: the worker releases the machine and the callbacks are cleared before the machine
 * is deleted.
 */
#include "Unit1.h"

#include "Accessibility.h"
#include "Application.h"
#include "EditorLines.h"
#include "Guard.h"
#include "RunToEnd.h"
#include "SampleMachine.h"
#include "StepHistory.h"
#include "ProgramEditorAid.h"
#include "Strings.h"
#include "TabKey.h"
#include "TapeEditorAid.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The editor wraps long lines at the widget's width, inside a word if need be, so no text lies
// beyond the right edge and the horizontal bar can stay off. The vertical bar is kept on so that
// the wrap width does not jump when the text outgrows the view.
QPlainTextEdit* NewEditor(QWidget* parent, const QRect& geometry, const TLineList& lines)
{
    auto* editor = new QPlainTextEdit(parent);
    editor->setGeometry(geometry);
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setTabChangesFocus(true);
    SetEditorLines(*editor, lines);
    return editor;
}
} // namespace

// DialogPlace is declared before the three dialog members in the class, so it is already
// constructed when they receive it. Keep that order in the header, as the order of this list has
// no effect.
TForm1::TForm1(IMessageBoxes& boxes, TFileDialogRunner& dialogs, QWidget* parent)
    : QWidget(parent)
    , ProgramFiles(dialogs, DialogPlace, {Text(ui_text::LoadProgramTitle), Text(ui_text::SaveProgramTitle)})
    , TapeFiles(dialogs, DialogPlace, {Text(ui_text::LoadTapeTitle), Text(ui_text::SaveTapeTitle)})
    , TestFiles(dialogs, DialogPlace, {})
    , FBoxes(boxes)
{
    setWindowTitle(Text(ui_text::WindowCaption));
    setFont(WindowFont());
    setBackgroundRole(QPalette::Button);

    // The controls keep their places; a window smaller than them scrolls.
    FScroller = new QScrollArea(this);
    FScroller->setFrameShape(QFrame::NoFrame);
    FScroller->setFocusPolicy(Qt::NoFocus);
    FScroller->setWidgetResizable(true);
    FClient = new QWidget(this);
    FClient->setFont(WindowFont());
    // Must come before the other Create calls: CreateChangedNote, for one, connects to both
    // editors. FMachine stays null until FormCreate at the end, so nothing in between may use it.
    CreateComponents();
    CreateDiagram(dialogs);
    CreateHistory(dialogs);
    CreateChangedNote();
    CreateLayoutAids();
    // bottomRight is the last pixel inside the rectangle, hence the + 1: the bevel at x 4, 681
    // wide, ends at pixel 684 and needs a client 685 wide. With a resizable scroll area this
    // minimum is what brings up the scroll bars.
    FClient->setMinimumSize(FClient->childrenRect().bottomRight().x() + 1,
        FClient->childrenRect().bottomRight().y() + 1);
    FScroller->setWidget(FClient);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FScroller);

    move(192, 107);
    // This sets the inside size, as the frame is not known before the window is shown;
    // FitOutsideSize later takes the frame off.
    resize(696, 476);
    SetTabOrder();
    memo_program->setFocus();
    FormCreate();
}

TForm1::~TForm1()
{
    // Has to happen here, because the child widgets outlive this body and the members: QWidget's
    // destructor deletes them afterwards.
    FormDestroy();
}

void TForm1::CreateComponents()
{
    QWidget* client = FClient;
    Label1 = NewLabel(ui_text::ProgramLabel, 24, 16, true);
    memo_program = NewEditor(client, {24, 32, 561, 209}, SampleProgramLines());
    Label8 = NewLabel(ui_text::TapeLabel, 592, 16, true);
    memo_tape = NewEditor(client, {600, 32, 73, 209}, SampleTapeLines());

    Bevel1 = new QFrame(client);
    Bevel1->setGeometry(4, 248, 681, 9);
    Bevel1->setFrameStyle(QFrame::NoFrame);
    auto* line = new QFrame(Bevel1); // the bevel shows its top line only
    line->setGeometry(0, 0, 681, 2);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    but_reset = NewButton(ui_text::Reset, 24, true);
    but_start = NewButton(ui_text::Start, 80, true);
    Button1 = NewButton(ui_text::Step, 136, true);
    but_pause = NewButton(ui_text::Pause, 192, true);
    Label11 = NewLabel(ui_text::IntervalLabel, 448, 264);
    // The fallback font is wider than the designed one: keep the label's right
    // end, so it does not run under the field it names.
    if (Label11->width() > 91)
        Label11->move(448 + 91 - Label11->width(), 264);
    // The text is set before textChanged is connected below, so edt_intervalChange does not run
    // for it; the timer gets its first interval separately.
    edt_interval = new QLineEdit(Text(ui_text::InitialInterval), client);
    edt_interval->setGeometry(552, 256, 121, 21);

    Label3 = NewLabel(ui_text::StatusLabel, 24, 288, true);
    Label4 = NewLabel(ui_text::StateLabel, 48, 304, false, true);
    lab_state = NewLabel(ui_text::StateValue, 104, 304);
    Label10 = NewLabel(ui_text::PositionLabel, 184, 304, false, true);
    lab_position = NewLabel(ui_text::StateValue, 264, 304);
    Label9 = NewLabel(ui_text::StepsLabel, 344, 304, false, true);
    lab_count = NewLabel(ui_text::StateValue, 416, 304);
    Label5 = NewLabel(ui_text::ReadLabel, 48, 320, false, true);
    lab_read = NewLabel(ui_text::ReadValue, 104, 320);
    Label6 = NewLabel(ui_text::WrittenLabel, 184, 320, false, true);
    lab_written = NewLabel(ui_text::WrittenValue, 264, 320);
    Label7 = NewLabel(ui_text::MoveLabel, 344, 320, false, true);
    lab_move = NewLabel(ui_text::MoveValue, 416, 320);
    Label2 = NewLabel(ui_text::PictureLabel, 24, 336, true);

    ScrollBox1 = new TTapeView(client);
    ScrollBox1->setGeometry(24, 352, 649, 89);
    img_tape = ScrollBox1->Image();
    ScrollBox1->OnPartNeeded = [this] { Guarded([this] { PaintTapePart(); }); };

    Timer = new TTimer(this);
    Timer->SetInterval(500);
    Timer->OnTimer = [this] { Guarded([this] { TimerTimer(); }); };

    // The call also fills pop_program_more, to which CreateDebugControls adds items, so the menus
    // must exist before that call. Actions 0 and 1 are save and load, in the order NewEditorMenu
    // adds them.
    pop_program = NewEditorMenu(memo_program, ui_text::SaveProgram, ui_text::LoadProgram, pop_program_more);
    MenuItem1 = pop_program->actions().at(0);
    MenuItem2 = pop_program->actions().at(1);
    Connect(MenuItem1, &TForm1::MenuItem1Click);
    Connect(MenuItem2, &TForm1::MenuItem2Click);
    pop_tape = NewEditorMenu(memo_tape, ui_text::SaveTape, ui_text::LoadTape, pop_tape_more);
    Tapespeichern1 = pop_tape->actions().at(0);
    Tapeladen1 = pop_tape->actions().at(1);
    Connect(Tapespeichern1, &TForm1::Tapespeichern1Click);
    Connect(Tapeladen1, &TForm1::Tapeladen1Click);

    Connect(but_reset, &TForm1::but_resetClick);
    Connect(but_start, &TForm1::but_startClick);
    Connect(Button1, &TForm1::Button1Click);
    Connect(but_pause, &TForm1::but_pauseClick);
    // Every change, typed or set: the interval follows the text as it is typed.
    connect(edt_interval, &QLineEdit::textChanged, this, [this] { Guarded([this] { edt_intervalChange(); }); });
    CreateRunToEnd();
    CreateEditorAids();
    CreateDebugControls();
    CreateTestsItem();
    CreateFileKeys();
}

void TForm1::CreateEditorAids()
{
    lab_reason = new QLabel(FClient);
    lab_reason->setTextFormat(Qt::PlainText);
    lab_reason->setWordWrap(true);
    lab_reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lab_reason->setGeometry(496, 304, 177, 42); // three text rows, clear of the tape view at y 352

    FProgramAid = new TProgramEditorAid(*memo_program);
    FTapeAid = new TTapeEditorAid(*memo_tape, *memo_program);
    LetCtrlTabTypeATab(*memo_program);
    LetCtrlTabTypeATab(*memo_tape);
    MakeBuddy(*Label1, *memo_program);
    MakeBuddy(*Label8, *memo_tape);
    MakeBuddy(*Label11, *edt_interval);
    NameAfterLabel(*ScrollBox1, *Label2);
}

// Links neighbours in pairs, twelve widgets giving eleven links, and the last call closes the
// ring. The array copies the pointers, so each control must have been created by then.
void TForm1::SetTabOrder()
{
    const QWidget* order[] = {
        memo_program, but_reset, but_start, but_pause, memo_tape, Button1, edt_interval, but_toend, but_back, chk_follow, but_diagram, but_history};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    setTabOrder(but_history, memo_program);
}

QLabel* TForm1::NewLabel(const char* text, int left, int top, bool bold, bool underline)
{
    // Plain text: a state or symbol with "&" or "<" shows as it is.
    auto* label = new QLabel(FClient);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(bold);
    font.setUnderline(underline);
    label->setFont(font);
    label->move(left, top);
    SetLabel(label, Text(text));
    return label;
}

// Only the size changes, so longer text grows to the right from a fixed left edge. The height
// comes from the font, which keeps an empty label one row high.
void TForm1::SetLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->resize(label->sizeHint().width(), label->fontMetrics().height());
}

QPushButton* TForm1::NewButton(const char* text, int left, bool bold)
{
    auto* button = new QPushButton(Text(text), FClient);
    button->setGeometry(left, 256, 49, 25);
    button->setAutoDefault(false);
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
    return button;
}

void TForm1::Connect(QPushButton* button, void (TForm1::*handler)())
{
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

// The returned menu and more are never shown themselves; they hold and own the actions that each
// right click inserts into a fresh standard menu. Deleting that menu therefore leaves the actions
// alive.
QMenu* TForm1::NewEditorMenu(QPlainTextEdit* editor, const char* saveText, const char* loadText, QMenu*& more)
{
    auto* menu = new QMenu(this);
    menu->addAction(Text(saveText));
    menu->addAction(Text(loadText));
    // Assigned before the lambda below, which copies the pointer's value at that moment.
    more = new QMenu(this);
    // The file items come first; the editor's usual edit actions stay below them.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QPlainTextEdit::customContextMenuRequested, this, [editor, menu, more](const QPoint& at) {
        const std::unique_ptr<QMenu> shown(editor->createStandardContextMenu(at));
        // Null if the standard menu is empty; the inserts then append instead.
        QAction* first = shown->actions().value(0);
        shown->insertActions(first, menu->actions());
        shown->insertActions(first, more->actions());
        shown->insertSeparator(first);
        shown->exec(editor->viewport()->mapToGlobal(at));
    });
    return menu;
}

void TForm1::Connect(QAction* action, void (TForm1::*handler)())
{
    connect(action, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

void TForm1::Guarded(const std::function<void()>& handler)
{
    RunGuarded(FBoxes, handler);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again after hiding, and a second correction would undo the user's own
    // resizing.
    if (!FPlaced) {
        FPlaced = true;
        FitOutsideSize(20);
    }
}

// Looks every 50 ms, so 20 tries give up after about a second. A frame adding 8 x 30 leaves a
// client of 688 x 446. The timer is bound to this window, so a pending try lapses when the window
// is deleted.
void TForm1::FitOutsideSize(int tries)
{
    // 696 x 476 is the outside size. The window system frames the window a
    // little after it is shown; once it has, give the frame's share back from
    // the inside. Without a window manager there is no frame and nothing to do.
    QTimer::singleShot(50, this, [this, tries] {
        const QSize frame = frameGeometry().size() - size();
        if (frame.width() > 0 || frame.height() > 0) {
            FDesignedClientSize = QSize(696, 476) - frame;
            resize(FDesignedClientSize);
        }
        else if (tries > 1)
            FitOutsideSize(tries - 1);
    });
}

// The history begins on the new machine, so the machine has to be made first.
void TForm1::FormCreate()
{
    FMachine = std::make_unique<TQuendal>();
    FMachine->ShowMessage = [this](const std::string& message) { FBoxes.ShowMessage(QString::fromStdString(message)); };
    FTapeBitmap = std::make_unique<TBitmap>();
    FHistory = std::make_unique<TStepHistory>();
    FHistory->Begin(*FMachine);
}

void TForm1::FormDestroy()
{
    FRunToEnd->Abandon(); // the worker lets go of the machine before it goes
    // The tick and paint callbacks lead to handlers that work on the machine and the bitmap, so
    // both are cut off before these are deleted.
    Timer->SetEnabled(false);
    Timer->OnTimer = nullptr;
    ScrollBox1->OnPartNeeded = nullptr;
    FMachine.reset();
    FTapeBitmap.reset();
}
