/*
 * Draws marks over a plain-text editor: a transparent child of the viewport paints tab arrows,
 * breakpoint dots and underlines, while the executed line is an extra selection of the editor
 * itself. A change to the text restarts a timer, and its timeout runs the program check and files
 * the findings by block number, where both the painting and the tooltip look them up. Findings and
 * breakpoints are told in program lines, of which one block may hold several, so BlockOfLine
 * translates through a table that is rebuilt on demand after a change. Breakpoints live in the
 * blocks' user state.
 */
#include "ProgramEditorAid.h"

#include "EditorLines.h"
#include "Messages.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

namespace {

// Long enough not to check between two keystrokes, short enough to feel immediate.
constexpr int CheckDelayMs = 400;

const QColor ExecutedBackground(255, 236, 160);
const QColor TabArrow(160, 160, 200);
const QColor WarningLine(220, 0, 0);
// A hint may be intended: quiet enough that a correct program does not look wrong.
const QColor HintLine(120, 130, 150);
const QColor BreakpointDot(210, 30, 30);

// The user state of a block with a breakpoint; Qt's default is -1.
constexpr int BreakpointState = 1;

// Paints over the editor's viewport; mouse and keys go through to the editor.
class TEditorOverlay : public QWidget {
  public:
    // As a child of the viewport the overlay shares its coordinates, so what cursorRect returns
    // can be painted without conversion.
    TEditorOverlay(QPlainTextEdit& editor, const TProgramEditorAid& aid)
        : QWidget(editor.viewport()), FEditor(editor), FAid(aid)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Only the blocks on screen: the cost does not grow with the program.
        for (QTextBlock block = FEditor.cursorForPosition(QPoint(0, 0)).block(); block.isValid();
             block = block.next()) {
            const QRect start = FEditor.cursorRect(QTextCursor(block));
            if (start.top() > height())
                break;
            PaintTabs(painter, block);
            if (block.userState() == BreakpointState)
                PaintBreakpoint(painter, start);
            if (const auto* mark = FAid.MarkOfBlock(block.blockNumber()))
                PaintUnderline(painter, block, mark->Warning);
        }
    }

  private:
    QPlainTextEdit& FEditor;
    const TProgramEditorAid& FAid;

    QRect RectAt(const QTextBlock& block, int offset) const
    {
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + offset);
        return FEditor.cursorRect(cursor);
    }

    void PaintTabs(QPainter& painter, const QTextBlock& block)
    {
        const QString text = block.text();
        painter.setPen(QPen(TabArrow, 1));
        for (int i = text.indexOf(u'\t'); i >= 0; i = text.indexOf(u'\t', i + 1)) {
            const QRect from = RectAt(block, i);
            const QRect to = RectAt(block, i + 1);
            // The arrow ends where the next character starts, 2 pixels short on either side: a tab
            // at 40 with the next character at 72 gives a line from 42 to 70. If the next
            // character has wrapped to another row, its left edge says nothing about this one, so
            // the arrow runs to the viewport's edge.
            const int right = to.top() == from.top() ? to.left() - 2 : width() - 2;
            const int left = from.left() + 2;
            // A tab less than 8 pixels wide leaves no room for the 3-pixel head.
            if (right - left < 4)
                continue;
            const int y = from.center().y();
            painter.drawLine(left, y, right, y);
            painter.drawLine(right - 3, y - 3, right, y);
            painter.drawLine(right - 3, y + 3, right, y);
        }
    }

    // A dot in the editor's left margin, on the line's first row.
    static void PaintBreakpoint(QPainter& painter, const QRect& lineStart)
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BreakpointDot);
        const int size = std::min(7, lineStart.height() - 2);
        painter.drawEllipse(QRectF(0.5, lineStart.center().y() - size / 2.0 + 0.5, size, size));
        painter.restore();
    }

    // A warning gets a red wave, a hint a dotted line.
    void PaintUnderline(QPainter& painter, const QTextBlock& block, bool warning)
    {
        // One mark covers the whole block, so every row of it is underlined, whether Qt wrapped it
        // or Shift+Enter broke it.
        const QTextLayout* layout = block.layout();
        const int lines = layout->lineCount();
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRect at = RectAt(block, line.textStart());
            // At least 8 pixels, or a finding on an empty line would have nothing to show.
            const int width = std::max(8, static_cast<int>(line.naturalTextWidth()));
            const int y = at.bottom();
            if (!warning) {
                painter.setPen(QPen(HintLine, 1, Qt::DotLine));
                painter.drawLine(at.left(), y, at.left() + width, y);
                continue;
            }
            painter.setPen(QPen(WarningLine, 1));
            QPainterPath wave(QPointF(at.left(), y));
            // The wave has a period of 4 pixels: at x = 2 it is 2 pixels up, at x = 4 back on y,
            // at x = 6 up again.
            for (int x = 2; x <= width; x += 2)
                wave.lineTo(at.left() + x, y - ((x / 2) % 2) * 2);
            painter.drawPath(wave);
        }
    }
};

QString FindingLine(const TFinding& finding)
{
    return QString::fromUtf8(LevelText(finding.Level)) + QStringLiteral(": ") +
           QString::fromStdString(finding.Text);
}

// As rich text Qt wraps a tooltip instead of making it as wide as its longest line.
QString WrappedToolTip(const QString& text)
{
    // Escaping comes before the paragraph tags go in; the other way round the tags themselves
    // would be shown as text.
    return QStringLiteral("<p>") + text.toHtmlEscaped().replace(u'\n', QStringLiteral("</p><p>")) +
           QStringLiteral("</p>");
}

} // namespace

TProgramEditorAid::TProgramEditorAid(QPlainTextEdit& editor)
    : QObject(&editor), FEditor(editor), FViewport(editor.viewport()), FOverlay(new TEditorOverlay(editor, *this)),
      FCheckTimer(new QTimer(this))
{
    FCheckTimer->setSingleShot(true);
    FCheckTimer->setInterval(CheckDelayMs);
    connect(FCheckTimer, &QTimer::timeout, this, &TProgramEditorAid::CheckNow);
    connect(editor.document(), &QTextDocument::contentsChanged, this, &TProgramEditorAid::TextChanged);
    // Scrolling the viewport moves its children too: put the overlay back each time.
    connect(&editor, &QPlainTextEdit::updateRequest, FOverlay, [this] {
        FOverlay->setGeometry(FViewport->rect());
        FOverlay->update();
    });
    editor.viewport()->installEventFilter(this);
    FOverlay->setGeometry(editor.viewport()->rect());
    // Text that is in the editor already is checked too, without waiting for a first edit.
    FCheckTimer->start();
}

// The highlight goes because its line number may now mean other text. Starting a running timer
// begins its interval anew, so the check waits for a pause in typing.
void TProgramEditorAid::TextChanged()
{
    FLineBlocksStale = true;
    ShowExecutedLine(0);
    FCheckTimer->start();
}

bool TProgramEditorAid::CheckPending() const { return FCheckTimer->isActive(); }

void TProgramEditorAid::CheckNow()
{
    // Called directly, this takes the place of the pending check, which would otherwise run a
    // second time.
    FCheckTimer->stop();
    FFindings = CheckProgram(EditorLines(FEditor));
    FMarks.clear();
    for (const TFinding& finding : FFindings) {
        // Findings about the whole program go on its first line.
        const int block = BlockOfLine(std::max<int64_t>(finding.Line, 1));
        // A finding on a line beyond the text gets no mark but stays in FFindings.
        if (block < 0)
            continue;
        // Lines of the same block share a mark: their texts are joined by newlines, and a single
        // warning among hints makes the whole mark a warning.
        TMark& mark = FMarks[block];
        if (!mark.Text.isEmpty())
            mark.Text += u'\n';
        mark.Text += FindingLine(finding);
        mark.Warning = mark.Warning || finding.Level == TFindingLevel::Warning;
    }
    FOverlay->update();
}

QString TProgramEditorAid::FindingText(int64_t line) const
{
    const TMark* mark = MarkOfBlock(BlockOfLine(line));
    return mark ? mark->Text : QString();
}

// Block -1 has no mark, so callers may pass on what BlockOfLine returns. The pointer goes into
// FMarks and is good only until the next check clears it.
const TProgramEditorAid::TMark* TProgramEditorAid::MarkOfBlock(int block) const
{
    const auto found = FMarks.find(block);
    return found == FMarks.end() ? nullptr : &found->second;
}

void TProgramEditorAid::ShowExecutedLine(int64_t line)
{
    if (line == FExecutedLine)
        return;
    FExecutedLine = line;
    QList<QTextEdit::ExtraSelection> selections;
    if (const int block = BlockOfLine(line); block >= 0) {
        QTextEdit::ExtraSelection selection;
        // For a full-width selection Qt needs only the cursor's position, so an empty line is
        // coloured as well.
        selection.cursor = QTextCursor(FEditor.document()->findBlockByNumber(block));
        selection.format.setBackground(ExecutedBackground);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.append(selection);
    }
    // This replaces the editor's whole list of extra selections; an empty list removes the
    // highlight.
    FEditor.setExtraSelections(selections);
}

void TProgramEditorAid::RevealExecutedLine()
{
    const int number = BlockOfLine(FExecutedLine);
    if (number < 0)
        return;
    const QTextBlock block = FEditor.document()->findBlockByNumber(number);
    const QRect start = FEditor.cursorRect(QTextCursor(block));
    if (start.top() >= 0 && start.bottom() <= FViewport->height())
        return;
    // The scroll bar counts the editor's rows; keep a few rows of context above the line.
    QScrollBar* bar = FEditor.verticalScrollBar();
    // A viewport 300 pixels high with rows of 15 has 20 rows, which leaves 6 above the line. Near
    // the top the value may be negative; the scroll bar limits it to its range.
    const int rows = std::max(1, FViewport->height() / std::max(1, start.height()));
    bar->setValue(block.firstLineNumber() - rows / 3);
}

void TProgramEditorAid::ToggleBreakpointAtCaret()
{
    QTextBlock block = FEditor.textCursor().block();
    // The whole user state is used for the breakpoint, so nothing else can keep a value there.
    // Setting it does not count as a change of the text, hence the explicit update.
    block.setUserState(block.userState() == BreakpointState ? -1 : BreakpointState);
    FOverlay->update();
}

std::set<int64_t> TProgramEditorAid::BreakpointLines() const
{
    std::set<int64_t> lines;
    int64_t line = 1;
    for (QTextBlock block = FEditor.document()->begin(); block.isValid(); block = block.next()) {
        if (block.userState() == BreakpointState)
            lines.insert(line);
        line += block.text().count(QChar::LineSeparator) + 1;
    }
    return lines;
}

int TProgramEditorAid::BlockOfLine(int64_t line) const
{
    if (line < 1)
        return -1;
    if (FLineBlocksStale) {
        FLineBlocks.clear();
        for (QTextBlock block = FEditor.document()->begin(); block.isValid(); block = block.next())
            FLineBlocks.insert(FLineBlocks.end(), block.text().count(QChar::LineSeparator) + 1,
                               block.blockNumber());
        FLineBlocksStale = false;
    }
    return line <= static_cast<int64_t>(FLineBlocks.size()) ? FLineBlocks[line - 1] : -1;
}

bool TProgramEditorAid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FViewport)
        return false;
    if (event->type() == QEvent::Resize) {
        FOverlay->setGeometry(FViewport->rect());
    } else if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QTextCursor cursor = FEditor.cursorForPosition(help->pos());
        const QTextBlock block = cursor.block();
        // cursorForPosition returns the nearest text even for a point below the last line, so the
        // pointer's height is compared with the block's first and last row.
        const int top = FEditor.cursorRect(QTextCursor(block)).top();
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        const int bottom = FEditor.cursorRect(end).bottom();
        const TMark* mark = MarkOfBlock(block.blockNumber());
        if (mark && help->pos().y() >= top && help->pos().y() <= bottom)
            QToolTip::showText(help->globalPos(), WrappedToolTip(mark->Text), FEditor.viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return false;
}
