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

// The file's cases, with its model solution's runs; a broken line or model is reported like a
// file that cannot be read, naming file and line. Loops are detected as for the program's runs.
std::vector<TTestCase> ReadCases(const QString& path)
{
    try {
        return ReadTestFileWithModel(QFile::encodeName(path).toStdString(), true);
    } catch (const TTestFileError& error) {
        throw TFileError(msg::FormatAll(msg::TestFileError, {path.toStdString(), error.what()}));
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
    std::vector<TTestCase> cases = ReadCases(FLastTestFile);
    TestWindow()->Start(EditorLines(*memo_program), std::move(cases), QFileInfo(FLastTestFile).fileName());
}

TTestRunWindow* TForm1::TestWindow()
{
    if (!FTestWindow) {
        FTestWindow = new TTestRunWindow(this);
        connect(FTestWindow, &TTestRunWindow::inputChosen, this,
                [this](const TLineList& tape) { Guarded([&] { PutOnTape(tape); }); });
        connect(FTestWindow, &TTestRunWindow::runAgainRequested, this,
                [this] { Guarded([this] { RunTestFile(); }); });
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
