#include "Unit1.h"

#include "EditorFiles.h"
#include "EditorLines.h"
#include "Strings.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>

void TForm1::MenuItem1Click()
{
    SaveEditor(*memo_program);
}

void TForm1::MenuItem2Click()
{
    LoadEditor(*memo_program);
}

void TForm1::Tapespeichern1Click()
{
    SaveEditor(*memo_tape);
}

void TForm1::Tapeladen1Click()
{
    LoadEditor(*memo_tape);
}

bool TForm1::SaveEditor(QPlainTextEdit& editor)
{
    const auto path = SaveD.Execute(this);
    if (!path)
        return false;
    SaveEditorText(*path, editor.toPlainText());
    editor.document()->setModified(false);
    return true;
}

void TForm1::LoadEditor(QPlainTextEdit& editor)
{
    if (const auto path = OpenD.Execute(this))
        ReadIntoEditor(editor, *path);
}

void TForm1::LoadStartFiles(const QString& programFile, const QString& tapeFile)
{
    LoadStartFile(*memo_program, programFile);
    LoadStartFile(*memo_tape, tapeFile);
}

void TForm1::LoadStartFile(QPlainTextEdit& editor, const QString& path)
{
    if (path.isEmpty())
        return;
    OpenD.Remember(QFileInfo(path).absoluteFilePath());
    Guarded([&] { ReadIntoEditor(editor, path); });
}

void TForm1::ReadIntoEditor(QPlainTextEdit& editor, const QString& path)
{
    const QString text = LoadEditorText(path);
    // An unchanged text keeps the editor's cursor, scroll position and undo history.
    if (text != editor.toPlainText()) {
        ReplaceEditorText(editor, text);
    }
    editor.document()->setModified(false);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool close = false;
    Guarded([&] { close = MayClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

bool TForm1::MayClose()
{
    const bool program = memo_program->document()->isModified();
    const bool tape = memo_tape->document()->isModified();
    if (!program && !tape)
        return true;
    const char* text = program && tape ? ui_text::BothChanged : program ? ui_text::ProgramChanged : ui_text::TapeChanged;
    switch (FBoxes.AskToSave(QString::fromUtf8(text))) {
    case IMessageBoxes::TSaveAnswer::Discard:
        return true;
    case IMessageBoxes::TSaveAnswer::Save:
        return SaveChangedEditors();
    default:
        return false;
    }
}

bool TForm1::SaveChangedEditors()
{
    for (QPlainTextEdit* editor : {memo_program, memo_tape}) {
        if (!editor->document()->isModified())
            continue;
        // A failed save shows its error box and keeps the window open, like a cancelled dialog.
        bool saved = false;
        Guarded([&] { saved = SaveEditor(*editor); });
        if (!saved)
            return false;
    }
    return true;
}
