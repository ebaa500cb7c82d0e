#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>

class QPlainTextEdit;
class QTimer;
class QWidget;

// What the tape editor shows beside the text, without changing it: a grey tag
// "Leerzeichen" at its last line, which the machine takes as the blank, kept
// where that line is while the user types; and, checked shortly after either
// editor changes, a hint when the program reads a blank that the tape does not have.
class TTapeEditorAid : public QObject {
    Q_OBJECT
  public:
    TTapeEditorAid(QPlainTextEdit &tape, const QPlainTextEdit &program);

    void CheckNow();
    bool CheckPending() const;
    QString HintText() const { return FHint; } // with its level, as the tooltip shows it; empty if none

    // Where the tag is drawn in the editor's viewport; empty when the tape has no line.
    QRect TagRect() const;
    // Where the tape's last line is, in the viewport; null when the tape has no line.
    QRect BlankLineRect() const;
    QFont TagFont() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QPlainTextEdit &FTape;
    const QPlainTextEdit &FProgram;
    QWidget *FViewport;
    QWidget *FOverlay;
    QTimer *FCheckTimer;
    QString FHint;

    // The caret position at the end of the tape's last line, or -1 without one.
    int BlankLineEnd() const;
};
