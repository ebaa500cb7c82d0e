/*
 * Marks the tape editor's last line with a tag and, if there is a hint, a dotted underline, both
 * painted on a transparent child of the viewport so that the text stays untouched. A change to
 * either document restarts one timer, and CheckNow then compares program and tape and stores the
 * hint for overlay and tooltip. No geometry is kept: the rectangles and the font are worked out
 * from the document on each call, so they follow typing and scrolling.
 */
#include "TapeEditorAid.h"

#include "EditorLines.h"
#include "ProgramCheck.h"
#include "ProgramCheckBlank.h"
#include "Strings.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int CheckDelayMs = 400; // as the program editor's check
const QColor TagInk(140, 140, 140);
const QColor HintLine(120, 130, 150); // the program editor's hint underline
constexpr int TagGap = 6;

constexpr int SmallestTagPixels = 7;

// A little smaller than the editor's text; smaller still, down to a readable size, where the
// narrow editor has no room for it.
QFont TagFont(const QFont &editorFont, int room)
{
    QFont font = editorFont;
    font.setStretch(QFont::SemiCondensed);
    // pixelSize() is -1 for a font set in points; QFontInfo then gives the size really used.
    const int editorPixels =
        editorFont.pixelSize() > 0 ? editorFont.pixelSize() : QFontInfo(editorFont).pixelSize();
    const QString tag = QString::fromUtf8(ui_text::BlankTag);
    // For an editor font of 20 pixels the search starts at 17 and goes down to 7. If even 7 is too
    // wide, the font stays at 7 and paintEvent elides the text.
    for (int pixels = std::max(SmallestTagPixels, editorPixels * 85 / 100); pixels >= SmallestTagPixels;
         --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(tag) <= room)
            break;
    }
    return font;
}

class TTagOverlay : public QWidget {
  public:
    TTagOverlay(QPlainTextEdit &editor, const TTapeEditorAid &aid) : QWidget(editor.viewport()), FAid(aid)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRect tag = FAid.TagRect();
        if (tag.isEmpty())
            return;
        QPainter painter(this);
        painter.setFont(FAid.TagFont());
        painter.setPen(TagInk);
        const QString text = QString::fromUtf8(ui_text::BlankTag);
        painter.drawText(tag, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, tag.width()));
        if (!FAid.HintText().isEmpty()) {
            painter.setPen(QPen(HintLine, 1, Qt::DotLine));
            const QRect line = FAid.BlankLineRect();
            painter.drawLine(line.left(), line.bottom(), std::max(line.right(), tag.right()), line.bottom());
        }
    }

  private:
    const TTapeEditorAid &FAid;
};

} // namespace

TTapeEditorAid::TTapeEditorAid(QPlainTextEdit &tape, const QPlainTextEdit &program)
    : QObject(&tape), FTape(tape), FProgram(program), FViewport(tape.viewport()),
      FOverlay(new TTagOverlay(tape, *this)), FCheckTimer(new QTimer(this))
{
    FCheckTimer->setSingleShot(true);
    FCheckTimer->setInterval(CheckDelayMs);
    connect(FCheckTimer, &QTimer::timeout, this, &TTapeEditorAid::CheckNow);
    // Starting a running timer begins its interval anew, so a burst of typing in either editor
    // leads to one check, 400 ms after the last change.
    for (const QPlainTextEdit *editor : {static_cast<const QPlainTextEdit *>(&FTape), &FProgram})
        connect(editor->document(), &QTextDocument::contentsChanged, FCheckTimer,
                qOverload<>(&QTimer::start));
    // Scrolling the viewport moves its child widgets along, so the overlay is put back over the
    // visible area before it is repainted.
    connect(&tape, &QPlainTextEdit::updateRequest, FOverlay, [this] {
        FOverlay->setGeometry(FViewport->rect());
        FOverlay->update();
    });
    FViewport->installEventFilter(this);
    FOverlay->setGeometry(FViewport->rect());
    FCheckTimer->start();
}

bool TTapeEditorAid::CheckPending() const
{
    return FCheckTimer->isActive();
}

void TTapeEditorAid::CheckNow()
{
    // A direct call also cancels a waiting check, so CheckPending is false afterwards.
    FCheckTimer->stop();
    const std::string hint = CheckTapeBlank(EditorLines(FProgram), EditorLines(FTape));
    FHint = hint.empty() ? QString()
                         : QString::fromUtf8(LevelText(TFindingLevel::Hint)) + QStringLiteral(": ") +
                               QString::fromStdString(hint);
    FTape.setAccessibleDescription(FHint);
    FOverlay->update();
}

int TTapeEditorAid::BlankLineEnd() const
{
    // For "a\nb\n" the last block is empty, so the one before it, "b", counts: position 2, length
    // 2 with its separator, and 2 + 2 - 1 = 3 is the caret just after the b. Only one empty block
    // is skipped, so a further empty line does count.
    const QTextDocument &document = *FTape.document();
    QTextBlock last = document.lastBlock();
    // A final line break adds no line (EditorLines).
    if (last.text().isEmpty() && last.previous().isValid())
        last = last.previous();
    if (document.isEmpty())
        return -1;
    return last.position() + last.length() - 1;
}

QRect TTapeEditorAid::BlankLineRect() const
{
    const int end = BlankLineEnd();
    if (end < 0)
        return {};
    // StartOfLine goes to the start of the visual row, so for a wrapped line the rectangle covers
    // its last row only.
    QTextCursor cursor(FTape.document());
    cursor.setPosition(end);
    const QRect atEnd = FTape.cursorRect(cursor);
    cursor.movePosition(QTextCursor::StartOfLine);
    const QRect atStart = FTape.cursorRect(cursor);
    return QRect(atStart.topLeft(), QPoint(atEnd.right(), atEnd.bottom()));
}

QRect TTapeEditorAid::TagRect() const
{
    const QRect line = BlankLineRect();
    if (line.isNull())
        return {};
    const QString text = QString::fromUtf8(ui_text::BlankTag);
    // Right of the line where it fits, else on the row below it, which is always free.
    const int right = FViewport->width() - 2;
    // In a viewport 200 wide the limit is 198. After a line ending at 150 a tag of 40 spans 156 to
    // 195 and fits; one of 60 would reach 215 and goes below, cut at the limit.
    const QRect beside(line.right() + TagGap, line.top(), QFontMetrics(TagFont()).horizontalAdvance(text),
                       line.height());
    if (beside.right() <= right)
        return beside;
    return QRect(line.left(), line.bottom() + 1, std::min(right - line.left(), beside.width()),
                 line.height());
}

QFont TTapeEditorAid::TagFont() const
{
    const QRect line = BlankLineRect();
    // The room runs from the line's left edge, as for a tag below the line. It must not depend on
    // TagRect, which itself needs this font.
    return ::TagFont(FTape.font(), std::max(0, FViewport->width() - 2 - line.left()));
}

bool TTapeEditorAid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FViewport)
        return false;
    if (event->type() == QEvent::Resize) {
        FOverlay->setGeometry(FViewport->rect());
    } else if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QRect tag = TagRect();
        // The hint answers over the full width, from the blank line down to the tag's bottom.
        // Without a line both rectangles are null, the height is -1 - 0 + 1 = 0 and no point lies
        // inside.
        const QRect over(0, BlankLineRect().top(), FViewport->width(),
                         tag.bottom() - BlankLineRect().top() + 1);
        if (!FHint.isEmpty() && over.contains(help->pos()))
            QToolTip::showText(help->globalPos(), FHint, FViewport);
        else
            QToolTip::hideText();
        return true;
    }
    return false;
}
