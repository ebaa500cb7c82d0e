#include "Unit1.h"

#include "DiagramWindow.h"
#include "EditorLines.h"
#include "Strings.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>
#include <string>

void TForm1::CreateChangedNote()
{
    const QString text = QString::fromUtf8(ui_text::ChangedNote);
    lab_changed = new QLabel(text, FClient);
    lab_changed->setTextFormat(Qt::PlainText);
    lab_changed->setAccessibleName(text);
    QPalette palette = lab_changed->palette();
    palette.setColor(QPalette::WindowText, QColor(0xA0, 0x40, 0x00)); // noticed, yet no error
    lab_changed->setPalette(palette);
    lab_changed->resize(lab_changed->sizeHint().width(), lab_changed->fontMetrics().height());
    // Right-aligned in the free row right of "Status:", above the halt reason.
    lab_changed->move(673 - lab_changed->width(), 288);
    lab_changed->hide();

    // Compared a moment after typing stops: a long tape is not read again at every key.
    FChangedCheck = new QTimer(this);
    FChangedCheck->setSingleShot(true);
    FChangedCheck->setInterval(150);
    connect(FChangedCheck, &QTimer::timeout, this, [this] { ShowChangedNote(); });
    for (QPlainTextEdit* editor : {memo_program, memo_tape})
        connect(editor, &QPlainTextEdit::textChanged, FChangedCheck, qOverload<>(&QTimer::start));
}

namespace {
size_t Fingerprint(const TLineList& lines)
{
    size_t print = lines.size();
    for (const std::string& line : lines)
        print = (print * 1099511628211u) ^ std::hash<std::string>{}(line);
    return print;
}
} // namespace

void TForm1::RememberLoadedTexts(const TLineList& program, const TLineList& tape)
{
    FLoadedProgram = Fingerprint(program);
    FLoadedTape = Fingerprint(tape);
    ShowChangedNote();
}

void TForm1::ShowChangedNote()
{
    FChangedCheck->stop();
    // Before the first load the machine runs nothing, which the halt reason says.
    const bool program = FMachineLoaded && Fingerprint(EditorLines(*memo_program)) != FLoadedProgram;
    const bool tape = FMachineLoaded && Fingerprint(EditorLines(*memo_tape)) != FLoadedTape;
    lab_changed->setVisible(program || tape);
    FDiagram->ShowOlderProgramNote(program);
}

bool TForm1::ChangedCheckPending() const
{
    return FChangedCheck->isActive();
}
