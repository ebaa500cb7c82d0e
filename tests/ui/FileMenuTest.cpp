/*
 * Follows programs and tapes through the file menus: saving, loading, proposed names, the window
 * title, shortcuts and failures. A test queues the files that the dialogs are to return, triggers
 * the menu action, and then compares bytes on disk, editor text and the recorded dialog requests.
 * Program and tape each remember their own file, which later dialogs propose, and the window title
 * names the program's. Loaded text stays in the editor until a reset hands it to the machine.
 */
#include "SampleMachine.h"
#include "WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <fstream>

namespace {

// Reads without translating line ends. A missing file gives an empty string, the same as an empty
// file.
std::string ReadBytes(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The stream is a temporary and closes at the end of the statement, so the bytes are written
// before a test loads the file.
void WriteBytes(const QString& path, const std::string& bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

class FileMenuTest : public WindowTest {
protected:
    QTemporaryDir dir;

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

TEST_F(FileMenuTest, contextMenusHoldTheFileItems)
{
    // The ampersand marks the shortcut letter and is part of the action's text, so it belongs in
    // the comparison, as does the order of the items.
    const std::pair<QMenu*, QStringList> menus[] = {
        {form->pop_program, {"Programm &speichern", "Programm &laden"}},
        {form->pop_tape, {"Tape &speichern", "Tape &laden"}},
    };
    for (const auto& [menu, texts] : menus) {
        QStringList shown;
        for (const QAction* action : menu->actions())
            shown << action->text();
        EXPECT_EQ(shown, texts);
    }
    EXPECT_EQ(form->memo_program->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form->memo_tape->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(FileMenuTest, savedEditorsLoadBackUnchanged)
{
    const QString program = Path("prog.txt");
    const QString tape = Path("band.txt");
    const QString programText = form->memo_program->toPlainText();
    const QString tapeText = form->memo_tape->toPlainText();

    dialogs.Choose(program);
    form->MenuItem1->trigger();
    dialogs.Choose(tape);
    form->Tapespeichern1->trigger();
    // CR LF stands between the lines and is missing after the last, so saving and loading does not
    // add an empty line.
    EXPECT_EQ(ReadBytes(tape), "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0");
    std::string expected;
    // The separator goes in front of each line except the first, for which expected is still
    // empty.
    for (const std::string& line : SampleProgramLines())
        expected += (expected.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(ReadBytes(program), expected);

    // Other text has to stand in the editors, or a load that does nothing would pass as well.
    form->memo_program->setPlainText("x");
    form->memo_tape->setPlainText("y");
    dialogs.Choose(program);
    form->MenuItem2->trigger();
    dialogs.Choose(tape);
    form->Tapeladen1->trigger();
    EXPECT_EQ(form->memo_program->toPlainText(), programText);
    EXPECT_EQ(form->memo_tape->toPlainText(), tapeText);
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(FileMenuTest, loadingTakesEveryKindOfFile)
{
    // A line end at the very end adds no empty line, but two lone CRs in a row do make one. A
    // UTF-8 byte order mark is dropped. Bytes that are not valid UTF-8 are read as Windows-1252,
    // so FC becomes an u umlaut and 80 the euro sign. Text ends at a zero byte; the length 6 is
    // given because the literal alone would already stop there.
    const struct {
        std::string bytes;
        TLineList lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r\rc", {"a", "b", "", "c"}},
        {"\xEF\xBB\xBF*1\t1\r\n", {"*1\t1"}},
        {"f\xFCr\r\n\x80", {"f\xC3\xBCr", "\xE2\x82\xAC"}},
        {std::string("a\r\nb\0c", 6), {"a", "b"}},
    };
    const QString path = Path("band.txt");
    for (const auto& c : cases) {
        WriteBytes(path, c.bytes);
        dialogs.Choose(path);
        form->Tapeladen1->trigger();
        EXPECT_EQ(EditorLines(*form->memo_tape), c.lines) << c.bytes;
    }
}

TEST_F(FileMenuTest, eachEditorsDialogsProposeItsOwnFileAndSayWhichTheyServe)
{
    const QString program = Path("prog.txt"), tape = Path("band.txt");
    dialogs.Choose(program);
    form->MenuItem1->trigger();
    dialogs.Choose(tape);
    form->Tapespeichern1->trigger();
    // No file is queued for these three dialogs, as only what they propose matters.
    form->MenuItem2->trigger();
    form->Tapeladen1->trigger();
    form->MenuItem1->trigger();
    WriteBytes(program, "*a\tx\ty,r\tb\r\n");
    dialogs.Choose(program);
    form->MenuItem2->trigger(); // loading names the file as saving does
    form->Tapespeichern1->trigger();

    // file proposed, title, whether it asks before replacing a file
    const std::tuple<QString, const char*, bool> expected[] = {
        {"", "Programm speichern unter", true},
        {"", "Band speichern unter", true}, // never the program's file
        {program, "Programm laden", false},
        {tape, "Band laden", false},
        {program, "Programm speichern unter", true},
        {program, "Programm laden", false},
        {tape, "Band speichern unter", true},
    };
    // Has to stop the test on a mismatch, because the loop indexes both lists.
    ASSERT_EQ(dialogs.Requests.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& [file, title, confirm] = expected[i];
        EXPECT_EQ(dialogs.Requests[i].FileName, file) << i;
        EXPECT_EQ(dialogs.Requests[i].Title, QString::fromUtf8(title)) << i;
        EXPECT_EQ(dialogs.Requests[i].ConfirmOverwrite, confirm) << i;
    }
    // Before any file, the dialog of the other editor opens in the folder last used.
    EXPECT_EQ(dialogs.Requests[1].Folder, dir.path());
    EXPECT_EQ(ReadBytes(program), "*a\tx\ty,r\tb\r\n");
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(FileMenuTest, windowTitleNamesTheProgramsFileAndMarksUnsavedChanges)
{
    const QString caption = QString::fromUtf8("Quendal -- Turing Maschinen Simulation v1.0");
    const QString named = caption + QString::fromUtf8(" \xE2\x80\x93 prog.txt");
    EXPECT_EQ(form->windowTitle(), caption);
    QTest::keyClick(form->memo_program, Qt::Key_X);
    // Without a file the star follows the plain caption directly.
    EXPECT_EQ(form->windowTitle(), caption + "*");
    dialogs.Choose(Path("prog.txt"));
    form->MenuItem1->trigger();
    EXPECT_EQ(form->windowTitle(), named);
    QTest::keyClick(form->memo_tape, Qt::Key_X); // only the program counts
    EXPECT_EQ(form->windowTitle(), named);
    QTest::keyClick(form->memo_program, Qt::Key_Y);
    EXPECT_EQ(form->windowTitle(), named + "*");
    // Takes back the Y alone and so returns to the state that was saved, which counts as unchanged
    // again.
    form->memo_program->undo();
    EXPECT_EQ(form->windowTitle(), named);

    WriteBytes(Path("zwei.txt"), "*a\tx\ty,r\tb\r\n");
    dialogs.Choose(Path("zwei.txt"));
    form->MenuItem2->trigger();
    EXPECT_EQ(form->windowTitle(), caption + QString::fromUtf8(" \xE2\x80\x93 zwei.txt"));
}

TEST_F(FileMenuTest, ctrlSSavesToTheProgramsFileAskingOnlyWithoutOneAndCtrlOLoads)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QString program = Path("prog.txt");
    SetEditorLines(*form->memo_program, {"*a\tx\ty,r\tb"});
    // One answer for one dialog: the second Ctrl+S below must manage without asking.
    dialogs.Choose(program);
    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Title, QString::fromUtf8("Programm speichern unter"));
    EXPECT_EQ(ReadBytes(program), "*a\tx\ty,r\tb");

    // Moves to the end first, so that the z is appended and the expected bytes are certain.
    QTest::keyClick(form->memo_program, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(form->memo_program, Qt::Key_Z);
    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Still the one request from the first save, although the file has been written again.
    EXPECT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(ReadBytes(program), "*a\tx\ty,r\tbz");
    EXPECT_FALSE(form->memo_program->document()->isModified());

    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_O));
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[1].Kind, TFileDialogKind::Open);
    // The open dialog starts from the file that was saved, even though nothing has been loaded
    // yet.
    EXPECT_EQ(dialogs.Requests[1].FileName, program);
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(FileMenuTest, loadingOverUnsavedChangesAsksAsClosingDoes)
{
    using enum IMessageBoxes::TSaveAnswer;
    const QString file = Path("neu.txt");
    WriteBytes(file, "neu");
    const struct {
        bool program;
        IMessageBoxes::TSaveAnswer answer;
        bool loads;
        const char* question;
    } cases[] = {
        {true, Cancel, false, "Das Programm wurde ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?"},
        {true, Discard, true, "Das Programm wurde ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?"},
        {false, Save, true, "Das Band wurde ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?"},
        {false, Cancel, false, "Das Band wurde ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?"},
    };
    for (const auto& c : cases) {
        TRecordingBoxes asked;
        TFileDialogDouble files;
        TForm1 window(asked, files);
        QPlainTextEdit* editor = c.program ? window.memo_program : window.memo_tape;
        QTest::keyClick(editor, Qt::Key_X);
        const QString typed = editor->toPlainText();
        // The answer must be queued before the trigger, since the question comes up inside that
        // call.
        asked.SaveAnswers = {c.answer};
        // Saving opens a dialog of its own before the load's, so its file has to be first in the
        // queue.
        if (c.answer == Save)
            files.Choose(Path("gesichert.txt"));
        files.Choose(file);
        (c.program ? window.MenuItem2 : window.Tapeladen1)->trigger();

        EXPECT_EQ(asked.Questions, std::vector<QString>({QString::fromUtf8(c.question)}));
        EXPECT_EQ(editor->toPlainText(), c.loads ? QString("neu") : typed);
        // Cancel stops before any dialog, Discard leads to the load dialog alone, and Save to two:
        // one to save and one to load.
        EXPECT_EQ(files.Requests.size(), c.loads ? (c.answer == Save ? 2u : 1u) : 0u);
        if (c.answer == Save) {
            // The file has CR LF where the editor's text has LF, so the line ends are evened out
            // before comparing.
            EXPECT_EQ(QString::fromStdString(ReadBytes(Path("gesichert.txt"))).replace("\r\n", "\n"), typed);
        }
    }
    // Nothing to lose: no question.
    dialogs.Choose(file);
    form->MenuItem2->trigger();
    EXPECT_TRUE(boxes.Questions.empty());
    EXPECT_EQ(form->memo_program->toPlainText(), "neu");
}

TEST_F(FileMenuTest, cancellingChangesNothing)
{
    const QString programText = form->memo_program->toPlainText();
    dialogs.Cancel();
    form->MenuItem2->trigger();
    dialogs.Cancel();
    form->MenuItem1->trigger();
    EXPECT_EQ(form->memo_program->toPlainText(), programText);
    // A cancelled save must not leave even an empty file behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(FileMenuTest, failuresShowTheErrorBoxAndKeepTheEditor)
{
    const QString missing = Path("fehlt.txt");
    const QString noFolder = Path("kein/ordner.txt");
    const QString tapeText = form->memo_tape->toPlainText();

    // Three different failures: a file that does not exist, a folder in place of a file, and
    // saving into a folder that does not exist.
    dialogs.Choose(missing);
    form->Tapeladen1->trigger();
    dialogs.Choose(dir.path());
    form->Tapeladen1->trigger();
    dialogs.Choose(noFolder);
    form->Tapespeichern1->trigger();

    EXPECT_EQ(form->memo_tape->toPlainText(), tapeText);
    ASSERT_EQ(boxes.Shown.size(), 3u);
    for (const TShownBox& box : boxes.Shown)
        EXPECT_TRUE(box.Error);
    // The literal is split after B6 because the f that follows is a hexadecimal digit and would be
    // read as part of the escape.
    EXPECT_EQ(boxes.Shown[0].Text, QString::fromUtf8("Die Datei \"%1\" kann nicht ge\xC3\xB6" "ffnet werden: die Datei existiert nicht.").arg(missing));
    EXPECT_EQ(boxes.Shown[1].Text, QString("\"%1\" ist ein Ordner und keine Datei.").arg(dir.path()));
    // Only the beginning with the file name is fixed here; the reason after it is left open.
    EXPECT_TRUE(boxes.Shown[2].Text.startsWith(QString("Die Datei \"%1\"").arg(noFolder))) << boxes.Shown[2].Text.toStdString();
}

TEST_F(FileMenuTest, aLoadedProgramReachesTheMachineAtTheNextReset)
{
    const QString path = Path("prog.txt");
    WriteBytes(path, "*a\tx\ty,r\tb\r\n");
    // Gives the machine the sample program, whose start state is 1, so that there is an old state
    // to compare with.
    form->but_resetClick();
    dialogs.Choose(path);
    form->MenuItem2->trigger();
    // Loading changed the editor alone; the machine goes on with the program it had.
    EXPECT_EQ(form->FMachine->StartState, "1");

    form->but_resetClick();
    EXPECT_EQ(form->FMachine->StartState, "a");
    // The old instructions must be replaced and not added to, so exactly the one from the file is
    // left.
    ASSERT_EQ(form->FMachine->Instructions.size(), 1u);
    EXPECT_EQ(form->FMachine->Instructions[0]->WriteSymbol, "y");
}

} // namespace
