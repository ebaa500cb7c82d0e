#pragma once

class QPlainTextEdit;

// Ctrl+Tab types a tab into editor; Tab and Shift+Tab still move the focus.
void LetCtrlTabTypeATab(QPlainTextEdit& editor);
