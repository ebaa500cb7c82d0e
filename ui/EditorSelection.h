#pragma once

#include <cstdint>

class QPlainTextEdit;

// Selects the editor's whole 1-based line and scrolls it into view; a line past
// the end selects nothing.
void SelectEditorLine(QPlainTextEdit& editor, int64_t line);
