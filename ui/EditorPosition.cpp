/*
 * Converts between the caret and line numbers that count text blocks as well as the breaks inside
 * them.
 */
#include "EditorPosition.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace {
constexpr QChar Separator = QChar::LineSeparator;
}

TEditorPosition CaretPosition(const QPlainTextEdit& editor)
{
    const QTextCursor caret = editor.textCursor();
    const QTextBlock here = caret.block();
    TEditorPosition position;
    for (QTextBlock block = editor.document()->begin(); block.isValid() && block != here; block = block.next())
        position.Line += 1 + block.text().count(Separator);
    const QString before = here.text().left(caret.positionInBlock());
    position.Line += before.count(Separator);
    // With no separator before the caret lastIndexOf() is -1 and the column is size + 1. With
    // "ab", a separator and "c" before it, the size is 4 and the separator is at 2, so the column
    // is 4 - 3 + 1 = 2.
    position.Column = before.size() - (before.lastIndexOf(Separator) + 1) + 1;
    return position;
}

void GoToEditorLine(QPlainTextEdit& editor, int64_t line)
{
    QTextBlock block = editor.document()->begin();
    int offset = 0;
    // A line below 1 skips the loop and lands at the start of the text.
    for (int64_t at = 1; at < line;) {
        const int next = block.text().indexOf(Separator, offset);
        if (next >= 0) {
            offset = next + 1;
            ++at;
        } else if (block.next().isValid()) {
            block = block.next();
            offset = 0;
            ++at;
        } else {
            // Past the end: the start of the last line.
            offset = block.text().lastIndexOf(Separator) + 1;
            break;
        }
    }
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + offset);
    editor.setTextCursor(cursor);
    editor.centerCursor();
}
