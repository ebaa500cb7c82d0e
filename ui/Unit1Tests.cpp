#include "Unit1.h"

#include "EditorLines.h"
#include "ModelGrading.h"
#include "Strings.h"
#include "TestFile.h"
#include "TestRunWindow.h"
#include "TextFile.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// A broken line, or a model that fails one of the file's cases, is reported like a file that
// cannot be read, naming file and line.
TFileError FileErrorAt(const QString& path, const std::string& lineError)
{
    return TFileError(msg::FormatAll(msg::TestFileError, {path.toStdString(), lineError}));
}

// The file's cases, with its model solution's program: the test window runs it on its worker,
// as the model may take long over many generated words.
TTestFileRead ReadCases(const QString& path)
{
    try {
        return ReadTestFileAndModel(QFile::encodeName(path).toStdString());
    } catch (const TTestFileError& error) {
        throw FileErrorAt(path, error.what());
    }
}

} // namespace

void TForm1::CreateTestsItem()
{
    TestsItem = pop_program_more->addAction(QString::fromUtf8(ui_text::RunTests));
    Connect(TestsItem, &TForm1::TestsItemClick);
}

void TForm1::TestsItemClick()
{
    const auto path = TestFiles.AskToOpen(this);
    if (!path)
        return;
    TestFiles.Remember(*path); // proposed again even when broken: the user will mend it
    FLastTestFile = *path;
    RunTestFile();
    FTestWindow->show();
    FTestWindow->raise();
}

// The file is read again each time: it may have been edited since the last run.
void TForm1::RunTestFile()
{
    TTestFileRead file = ReadCases(FLastTestFile); // no window for a file that cannot be read
    TestWindow()->Start(EditorLines(*memo_program), std::move(file), QFileInfo(FLastTestFile).fileName());
}

TTestRunWindow* TForm1::TestWindow()
{
    if (!FTestWindow) {
        FTestWindow = new TTestRunWindow(this);
        connect(FTestWindow, &TTestRunWindow::inputChosen, this,
                [this](const TLineList& tape) { Guarded([&] { PutOnTape(tape); }); });
        connect(FTestWindow, &TTestRunWindow::runAgainRequested, this,
                [this] { Guarded([this] { RunTestFile(); }); });
        connect(FTestWindow, &TTestRunWindow::modelFailed, this, [this](const QString& lineError) {
            Guarded([&] { throw FileErrorAt(FLastTestFile, lineError.toStdString()); });
        });
    }
    return FTestWindow;
}

void TForm1::PutOnTape(const TLineList& tape)
{
    QString text;
    for (const std::string& cell : tape)
        text += QString::fromStdString(cell) + '\n';
    text.chop(1);
    // One edit, so that Ctrl+Z brings back the tape it replaced.
    QTextCursor cursor(memo_tape->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    memo_tape->moveCursor(QTextCursor::Start);
}
