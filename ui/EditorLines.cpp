/*
 * Reads the editor's text as a list of lines and puts text back, either as a fresh start or as an
 * edit that can be undone.
 */
#include "EditorLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>

TLineList EditorLines(const QPlainTextEdit& editor)
{
    TLineList lines;
    const QTextDocument* document = editor.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Shift+Enter breaks a line inside a block; it is a line break all the same.
        for (const QString& line : block.text().split(QChar::LineSeparator))
            lines.push_back(line.toStdString());
    }
    // An empty document still has one empty block, so it ends up as no lines. An "a" with one
    // final break is split into "a" and "", and only that last entry goes.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

namespace {
QString JoinLines(const TLineList& lines)
{
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u'\n';
        text += QString::fromStdString(lines[i]);
    }
    return text;
}
} // namespace

void SetEditorLines(QPlainTextEdit& editor, const TLineList& lines)
{
    // setPlainText() clears the undo history, unlike ReplaceEditorText.
    editor.setPlainText(JoinLines(lines));
}

void ReplaceEditorText(QPlainTextEdit& editor, const QString& text)
{
    QTextCursor cursor(editor.document());
    // The edit block joins the removal and the insertion into a single undo step.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    editor.moveCursor(QTextCursor::Start);
}

void ReplaceEditorText(QPlainTextEdit& editor, const TLineList& lines)
{
    ReplaceEditorText(editor, JoinLines(lines));
}
