/*
 * Finds a line by its block number and selects its text without the break.
 */
#include "EditorSelection.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <climits>

void SelectEditorLine(QPlainTextEdit& editor, int64_t line)
{
    // Checked before the narrowing below, where 4294967297 would wrap to block 0.
    if (line < 1 || line > INT_MAX)
        return;
    const QTextBlock block = editor.document()->findBlockByNumber(int(line - 1));
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    editor.centerCursor();
}
