/*
 * Shows a run as a picture, steps down and cells across, in which the user can zoom, read a cell
 * or pick a step to go to. What changes the wanted view ends in Redraw, directly or through the
 * timer: it takes the machine's state if the picture is behind, compares the steps and size wanted
 * with those last asked for, and starts the drawer. The drawer answers with ShowPicture, which
 * schedules another round if the wish has changed. FRange unset means the whole run; FFarthest is
 * the farthest state taken and tells where that run ends.
 */
#include "HistoryWindow.h"

#include "CellProbe.h"
#include "DiagramStrings.h"
#include "DiagramWindow.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "RangeDrawer.h"
#include "RunPictureView.h"
#include "Strings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Drawing again is asked for at most this often during a run on the timer, and rarer
// where taking the machine's state costs more: the tick must not slow down.
constexpr auto MinRedrawGap = std::chrono::milliseconds(100);
constexpr int CostShare = 30; // the gap is at least this many times the cost of taking the state

} // namespace

THistoryWindow::THistoryWindow(IMessageBoxes& boxes, TFileDialogRunner& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , FBoxes(boxes)
    , FDialogs(dialogs)
    , FView(new TRunPictureView(this))
    , FStepField(new QLineEdit(this))
    , FStatus(new QLabel(this))
    , FSaveImage(new QAction(Text(diagram_text::SaveImage), this))
    , FDrawer(new TRangeDrawer(this))
    , FRedraw(new QTimer(this))
    , FProbe(new TCellProbe(this))
{
    setWindowTitle(Text(ui_text::HistoryTitle));
    setAccessibleName(Text(ui_text::HistoryTitle));
    resize(480, 520);
    CreateControls();
    AddKeys();
    // Single shot: each drawing has to be asked for again, so an idle window does no work.
    FRedraw->setSingleShot(true);
    connect(FRedraw, &QTimer::timeout, this, [this] { Redraw(); });
    FDrawer->OnDone = [this](std::shared_ptr<const TRangePicture> picture) { ShowPicture(std::move(picture)); };
    FProbe->OnAnswer = [this](int64_t step, uint64_t cell, const std::string& symbol) { ShowPointed(step, cell, symbol); };
}

void THistoryWindow::CreateControls()
{
    FView->setAccessibleName(Text(ui_text::HistoryPictureName));
    FView->addAction(FSaveImage);
    connect(FSaveImage, &QAction::triggered, this, [this] { SaveImage(); });
    FView->OnPointed = [this](int x, int y) { Point(x, y); };
    // A row without a drawn step gives no value, and the click does nothing.
    FView->OnClicked = [this](int y) {
        if (const auto step = StepAtRow(y))
            GoTo(*step);
    };
    FView->OnBand = [this](int fromY, int toY) { ZoomBand(fromY, toY); };
    FView->OnZoom = [this](int y, bool in) { ZoomAt(y, in); };
    // Dragging the window's edge resizes the view many times; the timer gathers these into few
    // drawings.
    FView->OnResized = [this] { ScheduleRedraw(); };

    auto* label = new QLabel(Text(ui_text::HistoryStepLabel), this);
    label->setBuddy(FStepField);
    FStepField->setAccessibleName(Text(ui_text::HistoryStepName));
    // Eighteen digits always fit a 64-bit integer, whose limit is about 9.2e18. An empty field
    // passes as well and is dropped in GoToTypedStep.
    FStepField->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), FStepField));
    FStepField->setFixedWidth(140);
    connect(FStepField, &QLineEdit::returnPressed, this, [this] { GoToTypedStep(); });
    FStatus->setAccessibleName(Text(ui_text::HistoryStatusName));
    FStatus->setTextFormat(Qt::PlainText);
    // A long status wraps instead of widening the window.
    FStatus->setWordWrap(true);
    FStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FStatus->setContentsMargins(6, 0, 6, 4);
    FStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Two lines always: a status of another length must not resize the picture.
    FStatus->setFixedHeight(2 * FStatus->fontMetrics().lineSpacing() + 4);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 2);
    row->addWidget(label);
    row->addWidget(FStepField);
    row->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(FView, 1);
    column->addLayout(row);
    column->addWidget(FStatus);
    setTabOrder(FView, FStepField);
}

void THistoryWindow::AddKeys()
{
    const auto add = [this](const QKeySequence& keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        FStepField->setFocus(Qt::ShortcutFocusReason);
        FStepField->selectAll();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { ShowWholeRun(); });
    // The keyboard's zoom goes about the machine's step, or the middle where it is not drawn.
    const auto zoomAtStep = [this](bool in) { ZoomAt(RowOfStep(FStep).value_or(FView->height() / 2), in); };
    add(QKeySequence::ZoomIn, [zoomAtStep] { zoomAtStep(true); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [zoomAtStep] { zoomAtStep(true); });
    add(QKeySequence::ZoomOut, [zoomAtStep] { zoomAtStep(false); });
}

void THistoryWindow::OpenBeside(const QWidget& main)
{
    if (!FPlaced) {
        FPlaced = true;
        const QSize frameExtra = main.frameGeometry().size() - main.size();
        if (const QScreen* screen = main.screen()) {
            const QRect frame = BesideOnScreen(main.frameGeometry(), size() + frameExtra, screen->availableGeometry());
            resize(frame.size() - frameExtra);
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void THistoryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The drawing asked for here makes a pending one needless.
    FRedraw->stop();
    Redraw();
}

void THistoryWindow::Restart()
{
    FFarthest.reset();
    FBehind = true;
    FStep = 0;
    FRange.reset();
    FProbe->Forget();
    // Without this, a new run wanting the same steps at the same size would count as drawn
    // already, and Redraw would leave the old run's picture in place.
    FAsked = {};
    FRedraw->stop();
    if (isVisible())
        Redraw();
}

void THistoryWindow::MachineMoved(int64_t step)
{
    // The mark moves at once and needs no drawing. Going back from step 500 to 200 changes nothing
    // else, since FFarthest already covers step 200.
    FStep = step;
    MarkStep();
    if (FFarthest && step <= FFarthest->Steps())
        return; // the picture has this step already
    FBehind = true;
    ScheduleRedraw();
}

void THistoryWindow::ScheduleRedraw()
{
    // A running timer is not started again: steps coming faster than the gap would otherwise put
    // the drawing off for as long as the run lasts. A hidden window can skip this because
    // showEvent redraws.
    if (!isVisible() || FRedraw->isActive())
        return;
    // Taking the state in 2 ms would give 60 ms, which is raised to 100; taking it in 10 ms gives
    // 300 ms.
    const auto gap = std::max<std::chrono::steady_clock::duration>(MinRedrawGap, FTakeCost * CostShare);
    FRedraw->start(std::chrono::duration_cast<std::chrono::milliseconds>(gap));
}

// Takes the machine's state if it is beyond the picture, then draws the range wanted.
// A drawing on its way is left to finish unless the range or size changed meanwhile.
void THistoryWindow::Redraw()
{
    if (FBehind)
        TakeCurrentMachine();
    // Both are needed to draw: FFarthest for the extent of the run and FreshMachine for a machine
    // to hand to the drawer.
    if (!FFarthest || !FreshMachine) {
        FView->SetPicture({});
        FStatus->setText(Text(ui_text::NoProgramLoaded));
        return;
    }
    const TAsked wanted = Wanted();
    if (wanted == FAsked)
        return; // drawn, or on its way
    if (FDrawer->Busy() && !FRange && wanted.Size == FAsked.Size) {
        ScheduleRedraw(); // the run moved on only: the drawing on its way shows it first
        return;
    }
    // Noted before the start, so that further calls with the same wish return above while this
    // drawing is under way.
    FAsked = wanted;
    // The request gets a new machine and shares ownership of FFarthest, so the state it was given
    // lives on even if TakeCurrentMachine puts a later one in its place.
    FDrawer->Start({std::shared_ptr<TFastMachine>(FreshMachine()), FFarthest, wanted.Size.width(),
                    wanted.Size.height(), wanted.First, wanted.Last});
    if (!FPicture)
        FStatus->setText(Text(ui_text::HistoryDrawing));
}

void THistoryWindow::TakeCurrentMachine()
{
    if (!CurrentMachine)
        return;
    const auto began = std::chrono::steady_clock::now();
    std::unique_ptr<TFastMachine> now = CurrentMachine();
    // Measured each time, as ScheduleRedraw derives its gap from the latest cost.
    FTakeCost = std::chrono::steady_clock::now() - began;
    // FBehind stays set here, so the next Redraw tries again.
    if (!now)
        return;
    FBehind = false;
    // A machine that was set back has fewer steps than the state already held. Keeping the farther
    // one stops the whole-run picture from shrinking.
    if (!FFarthest || now->Steps() >= FFarthest->Steps())
        FFarthest = std::move(now);
}

void THistoryWindow::ShowPicture(std::shared_ptr<const TRangePicture> picture)
{
    if (!picture)
        return;
    FPicture = std::move(picture);
    const TPictureGrid& grid = FPicture->Grid;
    // The rows are packed at three bytes a pixel, so the line length is passed; without it QImage
    // expects rows padded to four bytes. copy() gives the view its own pixels, because those in
    // FPicture go when the next picture replaces it.
    FView->SetPicture(
        QImage(FPicture->Pixels.data(), grid.Width(), grid.Height(), grid.Width() * 3, QImage::Format_RGB888).copy());
    MarkStep();
    ShowRange();
    // The run, the range or the size may have moved on during the drawing; this brings the picture
    // up to date.
    if (Wanted() != FAsked || FBehind)
        ScheduleRedraw();
    emit PictureShown();
}

void THistoryWindow::ShowRange()
{
    if (FPicture)
        FStatus->setText(Text(ui_text::HistoryRange).arg(FPicture->Grid.Moments().front()).arg(FPicture->Grid.Moments().back()));
}

void THistoryWindow::MarkStep()
{
    if (FPicture)
        FView->MarkRow(RowOfStep(FStep));
}

// The row of the step, or of the last one drawn before it where rows are sampled.
std::optional<int> THistoryWindow::RowOfStep(int64_t step) const
{
    if (!FPicture)
        return std::nullopt;
    const std::vector<int64_t>& moments = FPicture->Grid.Moments();
    // This also keeps upper_bound() below from returning begin(), which would make the index
    // negative.
    if (step < moments.front() || step > moments.back())
        return std::nullopt;
    // upper_bound() finds the first moment after the step, and the one before it is wanted. With
    // moments 0, 10 and 20, step 15 finds index 2 and so takes index 1, the row of step 10.
    const auto moment = size_t(std::upper_bound(moments.begin(), moments.end(), step) - moments.begin() - 1);
    return FPicture->Grid.FirstRow(moment);
}

THistoryWindow::TAsked THistoryWindow::Wanted() const { return {FirstStep(), LastStep(), FView->size()}; }

int64_t THistoryWindow::FirstStep() const { return FRange ? FRange->first : 0; }

int64_t THistoryWindow::LastStep() const { return FRange ? FRange->second : FFarthest ? FFarthest->Steps() : 0; }

void THistoryWindow::ShowSteps(int64_t first, int64_t last)
{
    const int64_t end = FFarthest ? FFarthest->Steps() : 0;
    // In a run of 1000 steps, 900 to 1300 becomes 900 to 1000. A range that covers everything is
    // stored as no range, so the picture keeps growing with the run instead of staying at 1000.
    first = std::clamp<int64_t>(first, 0, end);
    last = std::clamp<int64_t>(last, first, end);
    if (first == 0 && last == end)
        FRange.reset();
    else
        FRange.emplace(first, last);
    Redraw();
}

void THistoryWindow::ShowWholeRun()
{
    FRange.reset();
    Redraw();
}

std::optional<int64_t> THistoryWindow::StepAtRow(int y) const
{
    if (!FPicture)
        return std::nullopt;
    const int64_t moment = FPicture->Grid.MomentAtRow(y);
    if (moment < 0)
        return std::nullopt;
    return FPicture->Grid.Moments()[size_t(moment)];
}

// What the cell held is told once the probe has run there, which may take a while far into a long run.
void THistoryWindow::Point(int x, int y)
{
    const std::optional<int64_t> step = StepAtRow(y);
    const int64_t cell = FPicture ? FPicture->Grid.CellAtPixel(x) : -1;
    if (!step || cell < 0 || !FreshMachine)
        return;
    // The answer comes later, and ShowPointed needs this place for the tooltip.
    FPointed = QPoint(x, y);
    FProbe->Ask(*step, uint64_t(cell), FreshMachine);
}

void THistoryWindow::ShowPointed(int64_t step, uint64_t cell, const std::string& symbol)
{
    const QString text = Text(ui_text::HistoryPointed).arg(step).arg(cell).arg(QString::fromStdString(symbol));
    FStatus->setText(text);
    FView->setToolTip(text);
    // The pointer may have left the view before the answer came; the status line still shows it.
    if (FView->underMouse())
        QToolTip::showText(FView->mapToGlobal(FPointed), text, FView);
}

// Halves or doubles the steps shown, keeping the step under the pointer where it is.
void THistoryWindow::ZoomAt(int y, bool in)
{
    const int64_t first = FirstStep(), last = LastStep(), span = last - first;
    const int64_t at = StepAtRow(y).value_or(first + span / 2);
    if (in && span < 2)
        return;
    // Doubling a span of 0 would leave it at 0, so zooming out asks for at least 2 steps.
    const int64_t wanted = in ? span / 2 : std::max<int64_t>(span * 2, 2);
    // Where the step stood in the old range, as a share of it.
    const double share = span > 0 ? double(at - first) / double(span) : 0.5;
    // Zooming in on 0 to 1000 at step 400 gives wanted 500, share 0.4 and from 200, so 200 to 700
    // is shown with step 400 still two fifths of the way down. Zooming out there leads back to 0
    // to 1000.
    const int64_t from = at - int64_t(share * double(wanted));
    // A start below 0 shifts the whole range instead of shortening it; an end beyond the run is
    // cut in ShowSteps.
    ShowSteps(std::max<int64_t>(from, 0), std::max<int64_t>(from, 0) + wanted);
}

void THistoryWindow::ZoomBand(int fromY, int toY)
{
    if (!FPicture)
        return;
    const std::vector<int64_t>& moments = FPicture->Grid.Moments();
    // A row without a step counts as the last step drawn, so a band pulled past the bottom reaches
    // the end. A band inside one drawn step has first equal to last and changes nothing.
    const int64_t first = StepAtRow(fromY).value_or(moments.back());
    const int64_t last = StepAtRow(toY).value_or(moments.back());
    if (last > first)
        ShowSteps(first, last);
}

void THistoryWindow::GoToTypedStep()
{
    bool number = false;
    const qlonglong step = FStepField->text().toLongLong(&number);
    // An empty field is no number and goes nowhere.
    if (number)
        GoTo(step);
}

void THistoryWindow::GoTo(int64_t step)
{
    // Past the end of a run that halted is its end.
    if (FFarthest && FFarthest->Halted())
        step = std::min(step, FFarthest->Steps());
    // For a run not known to have halted, a step beyond the picture is passed on unchanged.
    if (OnGoToStep)
        OnGoToStep(std::max<int64_t>(step, 0));
}

void THistoryWindow::SaveImage()
{
    if (!FPicture)
        return;
    TFileDialogRequest request{TFileDialogKind::Save, FImageFile, {}, true, {Text(diagram_text::PngFilter)}, "png"};
    const auto choice = FDialogs.Run(this, request);
    if (!choice)
        return;
    FImageFile = choice->FileName;
    // Saves the picture the view holds, always as PNG whatever ending the name has.
    if (!FView->Picture().save(FImageFile, "PNG"))
        FBoxes.ShowError(QString::fromStdString(msg::Format(diagram_text::CannotSaveImage, FImageFile.toStdString())));
}
