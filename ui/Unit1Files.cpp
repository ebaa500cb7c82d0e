/*
 * Moves text between files and the two editors, program and tape. Both editors share one way of
 * opening and one of saving, and FilesOf picks the dialog and remembered name for the editor at
 * hand. The document's modified flag ties it together: reading and writing clear it, while the
 * window title and the questions before replacing a text or closing depend on it.
 */
#include "Unit1.h"

#include "EditorFiles.h"
#include "EditorLines.h"
#include "Strings.h"

#include <QAction>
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
    const auto path = FilesOf(editor).AskToSave(this);
    if (!path)
        return false;
    WriteEditor(editor, *path);
    return true;
}

// Writes before it remembers: if SaveEditorText throws, the old file name and the modified flag
// stay, so the text still counts as unsaved.
void TForm1::WriteEditor(QPlainTextEdit& editor, const QString& path)
{
    SaveEditorText(path, editor.toPlainText());
    FilesOf(editor).Remember(path);
    editor.document()->setModified(false);
    // Needed besides the modificationChanged connection, which stays silent if the flag was
    // already clear, as when an unchanged program is saved under a new name.
    UpdateWindowTitle();
}

void TForm1::LoadEditor(QPlainTextEdit& editor)
{
    // Asked before the file dialog. Cancelling that dialog afterwards replaces nothing, even after
    // Discard.
    if (!MayReplace(editor))
        return;
    if (const auto path = FilesOf(editor).AskToOpen(this)) {
        ReadIntoEditor(editor, *path);
        FilesOf(editor).Remember(*path);
        UpdateWindowTitle();
    }
}

// True if the editor's text may go: it is unmodified, given up, or now saved. A save dialog
// cancelled after answering Save gives false too, so the text stays.
bool TForm1::MayReplace(QPlainTextEdit& editor)
{
    if (!editor.document()->isModified())
        return true;
    const char* text = &editor == memo_program ? ui_text::ProgramChanged : ui_text::TapeChanged;
    switch (FBoxes.AskToSave(QString::fromUtf8(text))) {
    case IMessageBoxes::TSaveAnswer::Discard:
        return true;
    case IMessageBoxes::TSaveAnswer::Save:
        return SaveEditor(editor);
    default:
        return false;
    }
}

TFileDialogs& TForm1::FilesOf(const QPlainTextEdit& editor)
{
    return &editor == memo_program ? ProgramFiles : TapeFiles;
}

void TForm1::CreateFileKeys()
{
    const auto add = [this](QKeySequence keys, void (TForm1::*handler)()) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        Connect(action, handler);
        return action;
    };
    act_saveprogram = add(QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::act_saveprogramClick);
    act_loadprogram = add(QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::MenuItem2Click);
    connect(memo_program->document(), &QTextDocument::modificationChanged, this, [this] { UpdateWindowTitle(); });
}

void TForm1::act_saveprogramClick()
{
    if (ProgramFiles.File().isEmpty())
        SaveEditor(*memo_program);
    else
        WriteEditor(*memo_program, ProgramFiles.File());
}

void TForm1::UpdateWindowTitle()
{
    QString title = QString::fromUtf8(ui_text::WindowCaption);
    // The two-argument arg fills both places in one pass, so a %1 inside a file name stays as it
    // is.
    if (!ProgramFiles.File().isEmpty())
        title = QString::fromUtf8(ui_text::CaptionWithFile).arg(title, QFileInfo(ProgramFiles.File()).fileName());
    if (memo_program->document()->isModified())
        title += QString::fromUtf8(ui_text::UnsavedMark);
    setWindowTitle(title);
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
    Guarded([&] {
        ReadIntoEditor(editor, path);
        FilesOf(editor).Remember(path);
        UpdateWindowTitle();
    });
}

void TForm1::ReadIntoEditor(QPlainTextEdit& editor, const QString& path)
{
    const QString text = LoadEditorText(path);
    // An unchanged text keeps the editor's cursor, scroll position and undo history.
    if (text != editor.toPlainText()) {
        ReplaceEditorText(editor, text);
    }
    // Also for an equal text: one edited by hand until it matches the file has nothing left to
    // save.
    editor.document()->setModified(false);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Stays false if MayClose throws, so an error keeps the window open.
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
    // The program goes first. If its save succeeds and the tape's is cancelled, the window stays
    // open with the program's flag cleared, so the next attempt to close asks about the tape only.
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
