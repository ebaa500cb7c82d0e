#pragma once

#include "ProgramCheck.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class QPlainTextEdit;
class QTimer;
class QWidget;

// What the program editor shows beside the text, without ever changing it:
// tabs drawn as faint arrows, the program check's findings underlined with
// their text as tooltip (checked again shortly after typing stops), and the
// line that the last step executed on a coloured background.
class TProgramEditorAid : public QObject {
    Q_OBJECT
  public:
    explicit TProgramEditorAid(QPlainTextEdit& editor);

    // Runs a pending check at once (the timer would run it a moment later).
    void CheckNow();
    bool CheckPending() const;
    const std::vector<TFinding>& Findings() const { return FFindings; }
    // The tooltip text of a 1-based program line; empty if nothing is found there.
    QString FindingText(int64_t line) const;

    // Highlights this 1-based program line; 0 removes the highlight.
    void ShowExecutedLine(int64_t line);
    int64_t ExecutedLine() const { return FExecutedLine; }

    // Scrolls the editor, if need be, so that the executed line is on screen;
    // the caret and the selection stay where they are.
    void RevealExecutedLine();

    // Breakpoints mark whole lines of the text and move with them as lines are
    // inserted or removed above; they are no part of the text itself.
    void ToggleBreakpointAtCaret();
    // The 1-based program lines that carry a breakpoint.
    std::set<int64_t> BreakpointLines() const;

    // Mark per block of the document: text and whether a warning is among it.
    struct TMark {
        QString Text;
        bool Warning = false;
    };
    const TMark* MarkOfBlock(int block) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPlainTextEdit& FEditor;
    QWidget* FViewport; // kept: its events still arrive while the editor is being destroyed
    QWidget* FOverlay;
    QTimer* FCheckTimer;
    std::vector<TFinding> FFindings;
    std::map<int, TMark> FMarks; // by block number
    int64_t FExecutedLine = 0;
    // Block of every program line, made again after the text has changed.
    mutable std::vector<int> FLineBlocks;
    mutable bool FLineBlocksStale = true;

    void TextChanged();
    // Block of a 1-based program line (Shift+Enter breaks lines inside a block), or -1.
    int BlockOfLine(int64_t line) const;
};
