/*
 * Shows the loaded program as a state diagram, or a text when there is none to show, and writes
 * the diagram to a PNG or SVG file. Layout waits until the window is visible: SetProgram and
 * showEvent both go through LayOutIfShown, which starts the layouter at most once for each program
 * set. The layouter answers later through OnDone, and ShowResult then turns the stacked page to
 * the view or the message. The machine's steps go straight to the view and start no layout.
 */
#include "DiagramWindow.h"

#include "DiagramStrings.h"
#include "DiagramView.h"
#include "Messages.h"
#include "MessageBoxes.h"
#include "Strings.h"

#include <QAction>

#include <algorithm>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStackedLayout>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

TDiagramWindow::TDiagramWindow(IMessageBoxes& boxes, TFileDialogRunner& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , FBoxes(boxes)
    , FDialogs(dialogs)
    , FLayouter(new TDiagramLayouter(this))
    , FView(new TDiagramView(this))
    , FMessage(new QLabel(this))
    , FNote(new QLabel(Text(ui_text::ChangedNote), this))
    , FStack(new QStackedLayout)
    , FSaveImage(new QAction(Text(diagram_text::SaveImage), this))
{
    setWindowTitle(Text(diagram_text::WindowTitle));
    setAccessibleName(Text(diagram_text::WindowTitle));
    resize(640, 420);
    FMessage->setWordWrap(true);
    FMessage->setAlignment(Qt::AlignCenter);
    FMessage->setMargin(24);
    FMessage->setTextFormat(Qt::PlainText);
    FNote->setAccessibleName(FNote->text());
    FNote->setMargin(4);
    FNote->hide();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(FNote);
    column->addLayout(FStack);
    FStack->addWidget(FView);
    FStack->addWidget(FMessage);
    ShowText(diagram_text::LayingOut);

    FView->setContextMenuPolicy(Qt::ActionsContextMenu);
    FView->addAction(FSaveImage);
    connect(FSaveImage, &QAction::triggered, this, [this] { SaveImage(); });
    // The window's own OnLineClicked is looked up at the click, so the owner can set it after
    // construction.
    FView->OnLineClicked = [this](int64_t line) {
        if (OnLineClicked)
            OnLineClicked(line);
    };
    FLayouter->OnDone = [this](std::shared_ptr<const TDiagramResult> result) { ShowResult(std::move(result)); };
    AddZoomKeys();
}

QRect BesideOnScreen(const QRect& mainFrame, QSize frameSize, const QRect& screen)
{
    // Bounding the size first keeps the clamp below valid: its upper end cannot fall under
    // screen.top().
    frameSize = frameSize.boundedTo(screen.size());
    // QRect::right() is left + width - 1, hence the ones here. A main frame at x 100 and 800 wide
    // has right() 899, so the new frame starts at 900; 640 wide, it ends at 1539 and fits a screen
    // 1920 wide.
    QRect frame(QPoint(mainFrame.right() + 1, mainFrame.top()), frameSize);
    if (frame.right() > screen.right()) {
        frame.moveRight(mainFrame.left() - 1);
        if (frame.left() < screen.left()) // no room on either side: the side with more room
            frame.moveLeft(mainFrame.center().x() < screen.center().x()
                               ? screen.right() - frameSize.width() + 1
                               : screen.left());
    }
    frame.moveTop(std::clamp(frame.top(), screen.top(), screen.bottom() - frameSize.height() + 1));
    return frame;
}

void TDiagramWindow::OpenBeside(const QWidget& main)
{
    if (!FPlaced) {
        FPlaced = true;
        const QScreen* screen = main.screen();
        // Not shown yet, this window's frame is not known: the main window's frame is like it.
        const QSize frameExtra = main.frameGeometry().size() - main.size();
        if (screen) {
            const QRect frame =
                BesideOnScreen(main.frameGeometry(), size() + frameExtra, screen->availableGeometry());
            // The place was worked out for whole frames, but resize() takes a size without the
            // frame while move() takes the frame's corner, so only the size loses frameExtra.
            resize(frame.size() - frameExtra);
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void TDiagramWindow::AddZoomKeys()
{
    const auto add = [this](const QKeySequence& keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    add(QKeySequence::ZoomIn, [this] { FView->ZoomBy(1.25); });
    // Ctrl+= is the plus key without Shift on a US keyboard.
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { FView->ZoomBy(1.25); });
    add(QKeySequence::ZoomOut, [this] { FView->ZoomBy(0.8); });
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { FView->FitToWindow(); });
}

void TDiagramWindow::SetProgram(const TLineList& program)
{
    // A copy is kept because a hidden window starts the layout only at a later showEvent.
    FProgram = program;
    FLaidOut = false;
    LayOutIfShown();
}

void TDiagramWindow::ShowMachine(const std::string& state, int64_t line) { FView->Highlight(state, line); }

void TDiagramWindow::ShowOlderProgramNote(bool show) { FNote->setVisible(show); }

bool TDiagramWindow::ShowsDiagram() const { return FStack->currentWidget() == FView; }

void TDiagramWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    LayOutIfShown();
}

void TDiagramWindow::LayOutIfShown()
{
    // A window shown again finds FLaidOut set and keeps its last result, even a failure, until
    // SetProgram clears the flag. Inside showEvent isVisible() is already true.
    if (FLaidOut || !isVisible())
        return;
    FLaidOut = true;
    FLayouter->Start(FProgram);
}

void TDiagramWindow::ShowResult(std::shared_ptr<const TDiagramResult> result)
{
    switch (result->Kind) {
    case TDiagramResult::TKind::Laid:
        FView->ShowDiagram(std::move(result));
        FStack->setCurrentWidget(FView);
        break;
    case TDiagramResult::TKind::TooLarge:
        ShowText(diagram_text::TooLarge);
        break;
    case TDiagramResult::TKind::Failed:
        ShowText(diagram_text::LayoutFailed);
        break;
    }
    // Emitted after the page has been switched, so a listener can ask ShowsDiagram() how it went.
    emit LayoutFinished();
}

void TDiagramWindow::ShowText(const char* text)
{
    FMessage->setText(Text(text));
    FStack->setCurrentWidget(FMessage);
}

void TDiagramWindow::SaveImage()
{
    const QString png = Text(diagram_text::PngFilter);
    const QString svg = Text(diagram_text::SvgFilter);
    TFileDialogRequest request{TFileDialogKind::Save, FImageFile, FImageFilter, true, {png, svg}, "png"};
    const auto choice = FDialogs.Run(this, request);
    if (!choice)
        return;
    FImageFile = choice->FileName;
    FImageFilter = choice->Filter;
    // An ending of .svg or .png decides, in upper or lower case; the filter counts only for other
    // names. So a.png chosen under the SVG filter is written as PNG.
    const bool asSvg = FImageFile.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ||
                       (!FImageFile.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) && FImageFilter == svg);
    if (!WriteImage(FImageFile, asSvg))
        FBoxes.ShowError(QString::fromStdString(msg::Format(diagram_text::CannotSaveImage, FImageFile.toStdString())));
}

bool TDiagramWindow::WriteImage(const QString& path, bool svg)
{
    QGraphicsScene& scene = *FView->scene();
    const QRectF source = scene.sceneRect();
    // Points become pixels at 96 per inch: 720 by 360 points give 960 by 480. One pixel each way
    // is the least, as a QImage without a size cannot be painted on.
    const QSize size = (source.size() * 96.0 / 72.0).toSize().expandedTo(QSize(1, 1));
    if (svg) {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(Text(diagram_text::WindowTitle));
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        scene.render(&painter, QRectF(QPoint(0, 0), size), source);
        return painter.end();
    }
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so whatever the scene leaves bare needs this fill.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(image.rect()), source);
    }
    return image.save(path, "PNG");
}
