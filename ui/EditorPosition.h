#pragma once

#include <cstdint>

class QPlainTextEdit;

// Positions in the editor's logical lines, numbered as the program check numbers them:
// every line break counts, Shift+Enter's inside a block too.
struct TEditorPosition {
    int64_t Line = 1;   // 1-based
    int64_t Column = 1; // 1-based, in characters; a tab is one
    bool operator==(const TEditorPosition&) const = default;
};

TEditorPosition CaretPosition(const QPlainTextEdit& editor);

// Puts the caret at the start of the 1-based line (the last one when past the end) and
// scrolls it into view.
void GoToEditorLine(QPlainTextEdit& editor, int64_t line);
