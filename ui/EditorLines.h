#pragma once

#include "LineList.h"

class QPlainTextEdit;

// The editor's logical lines (UTF-8), however the editor wraps them on screen:
// a final line break adds no line, other empty lines count.
TLineList EditorLines(const QPlainTextEdit& editor);

void SetEditorLines(QPlainTextEdit& editor, const TLineList& lines);
