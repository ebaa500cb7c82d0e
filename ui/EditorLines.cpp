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
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

void SetEditorLines(QPlainTextEdit& editor, const TLineList& lines)
{
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u'\n';
        text += QString::fromStdString(lines[i]);
    }
    editor.setPlainText(text);
}
