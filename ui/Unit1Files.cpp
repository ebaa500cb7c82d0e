#include "Unit1.h"

#include "EditorFiles.h"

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
    const auto path = OpenD.Execute(this);
    if (!path)
        return;
    const QString text = LoadEditorText(*path);
    // An unchanged text keeps the editor's cursor, scroll position and undo history.
    if (text != editor.toPlainText())
        editor.setPlainText(text);
}
