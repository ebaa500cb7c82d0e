#pragma once

#include "LineList.h"

class QPlainTextEdit;
class QString;

// The editor's logical lines (UTF-8), however the editor wraps them on screen:
// a final line break adds no line, other empty lines count.
TLineList EditorLines(const QPlainTextEdit& editor);

void SetEditorLines(QPlainTextEdit& editor, const TLineList& lines);

// Replaces the editor's text in one edit, so Ctrl+Z brings back the text it replaced.
void ReplaceEditorText(QPlainTextEdit& editor, const QString& text);
void ReplaceEditorText(QPlainTextEdit& editor, const TLineList& lines);
