#include "Unit1.h"

#include "EditorFiles.h"

#include <QFileInfo>
#include <QPlainTextEdit>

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

void TForm1::SaveEditor(const QPlainTextEdit& editor)
{
    if (const auto path = SaveD.Execute(this))
        SaveEditorText(*path, editor.toPlainText());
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
    if (text != editor.toPlainText())
        editor.setPlainText(text);
}
