#include "SampleMachine.h"
#include "WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <fstream>

namespace {

std::string ReadBytes(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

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
    const std::pair<QMenu*, QStringList> menus[] = {
        {form->pop_program, {"Programm &speichern", "Programm &laden"}},
        {form->pop_tape, {"Tape &speichern", "Tape &laden"}},
    };
    for (const auto& [menu, texts] : menus) {
        // The file items come first; further items follow them.
        QStringList shown;
        for (const QAction* action : menu->actions())
            shown << action->text();
        EXPECT_EQ(shown.mid(0, texts.size()), texts);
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
    EXPECT_EQ(ReadBytes(tape), "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0");
    std::string expected;
    for (const std::string& line : SampleProgramLines())
        expected += (expected.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(ReadBytes(program), expected);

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

TEST_F(FileMenuTest, savingTheTapeOverTheSavedProgramAsksFirst)
{
    const QString file = Path("prog.txt");
    dialogs.Choose(file);
    form->MenuItem1->trigger();
    ASSERT_EQ(dialogs.Requests.size(), 1u);

    // The save dialog offers the program's file and asks before replacing it; confirmed, the
    // tape replaces the program.
    dialogs.Choose(file);
    form->Tapespeichern1->trigger();
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[1].FileName, file);
    EXPECT_TRUE(dialogs.Requests[1].ConfirmOverwrite);
    EXPECT_EQ(ReadBytes(file).substr(0, 6), "1\r\n1\r\n");
    EXPECT_TRUE(boxes.Shown.empty());

    // Loading asks with the open dialog's own memory, which saving left alone.
    dialogs.Cancel();
    form->MenuItem2->trigger();
    EXPECT_EQ(dialogs.Requests.back().Kind, TFileDialogKind::Open);
    EXPECT_EQ(dialogs.Requests.back().FileName, QString());
    EXPECT_FALSE(dialogs.Requests.back().ConfirmOverwrite);
}

TEST_F(FileMenuTest, cancellingChangesNothing)
{
    const QString programText = form->memo_program->toPlainText();
    dialogs.Cancel();
    form->MenuItem2->trigger();
    dialogs.Cancel();
    form->MenuItem1->trigger();
    EXPECT_EQ(form->memo_program->toPlainText(), programText);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(FileMenuTest, failuresShowTheErrorBoxAndKeepTheEditor)
{
    const QString missing = Path("fehlt.txt");
    const QString noFolder = Path("kein/ordner.txt");
    const QString tapeText = form->memo_tape->toPlainText();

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
    EXPECT_EQ(boxes.Shown[0].Text, QString::fromUtf8("Die Datei \"%1\" kann nicht ge\xC3\xB6" "ffnet werden: die Datei existiert nicht.").arg(missing));
    EXPECT_EQ(boxes.Shown[1].Text, QString("\"%1\" ist ein Ordner und keine Datei.").arg(dir.path()));
    EXPECT_TRUE(boxes.Shown[2].Text.startsWith(QString("Die Datei \"%1\"").arg(noFolder))) << boxes.Shown[2].Text.toStdString();
}

TEST_F(FileMenuTest, aLoadedProgramReachesTheMachineAtTheNextReset)
{
    const QString path = Path("prog.txt");
    WriteBytes(path, "*a\tx\ty,r\tb\r\n");
    form->but_resetClick();
    dialogs.Choose(path);
    form->MenuItem2->trigger();
    EXPECT_EQ(form->FMachine->StartState, "1");

    form->but_resetClick();
    EXPECT_EQ(form->FMachine->StartState, "a");
    ASSERT_EQ(form->FMachine->Instructions.size(), 1u);
    EXPECT_EQ(form->FMachine->Instructions[0]->WriteSymbol, "y");
}

} // namespace
