/*
 * Checks what the window does with a program file and a tape file handed to it at start. Each test
 * writes byte-exact files to a temporary folder, calls LoadStartFiles, then compares the editors,
 * the boxes shown and the file names the dialogs propose. An empty name leaves its editor alone,
 * and a failed file does not stop the other from loading.
 */
#include "SampleMachine.h"
#include "WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

#include <fstream>

namespace {

class StartFilesTest : public WindowTest {
protected:
    QTemporaryDir dir;

    // Binary mode keeps line ends and odd bytes as given. The temporary stream closes at the end
    // of its statement, so the file is complete before the path is returned.
    QString Write(const char* name, const std::string& bytes) const
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }

    // What the load and save items of an editor propose next.
    QString Offered(QAction* item)
    {
        // Cancelling first means the item only records its request and leaves the editors
        // unchanged.
        dialogs.Cancel();
        item->trigger();
        return dialogs.Requests.back().FileName;
    }
};

TEST_F(StartFilesTest, bothFilesAreReadLikeTheLoadItemsAndEachEditorsDialogsProposeItsFile)
{
    // The byte FC is not valid UTF-8 and must arrive as the two-byte form of the same letter; the
    // tape's byte order mark and both kinds of line end must vanish.
    const QString program = Write("prog.txt", "*a\tx\t\xFC,r\t#b\r\n");
    const QString tape = Write("band.txt", "\xEF\xBB\xBFx\ry\n");
    form->LoadStartFiles(program, tape);

    EXPECT_EQ(EditorLines(*form->memo_program), TLineList({"*a\tx\t\xC3\xBC,r\t#b"}));
    EXPECT_EQ(EditorLines(*form->memo_tape), TLineList({"x", "y"}));
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(Offered(form->MenuItem2), program);
    EXPECT_EQ(Offered(form->MenuItem1), program);
    EXPECT_EQ(Offered(form->Tapeladen1), tape);
    EXPECT_EQ(Offered(form->Tapespeichern1), tape);
    EXPECT_TRUE(form->windowTitle().endsWith(" prog.txt")) << form->windowTitle().toStdString();
}

TEST_F(StartFilesTest, anEmptyNameKeepsTheSample)
{
    const QString program = Write("prog.txt", "*a\tx\ty,r\tb\n");
    form->LoadStartFiles(program, {});
    EXPECT_EQ(EditorLines(*form->memo_program), TLineList({"*a\tx\ty,r\tb"}));
    EXPECT_EQ(EditorLines(*form->memo_tape), SampleTapeLines());
    EXPECT_EQ(Offered(form->MenuItem2), program);
    EXPECT_EQ(Offered(form->Tapeladen1), QString()); // the sample tape has no file

    const QString programText = form->memo_program->toPlainText();
    form->LoadStartFiles({}, {});
    EXPECT_EQ(form->memo_program->toPlainText(), programText);
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(StartFilesTest, anUnreadableFileShowsTheLoadItemsBoxAndKeepsTheSample)
{
    const QString missing = dir.filePath(QStringLiteral("fehlt.txt"));
    const QString tape = Write("band.txt", "1\n0\n");

    // The box that "Programm laden" shows for the same file.
    dialogs.Choose(missing);
    form->MenuItem2->trigger();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    // A copy, because the list is cleared before the start load adds its own box.
    const TShownBox fromMenu = boxes.Shown[0];
    boxes.Shown.clear();

    form->LoadStartFiles(missing, tape);
    EXPECT_EQ(boxes.Shown, std::vector<TShownBox>({fromMenu}));
    EXPECT_TRUE(fromMenu.Error);
    EXPECT_EQ(EditorLines(*form->memo_program), SampleProgramLines());
    EXPECT_EQ(EditorLines(*form->memo_tape), TLineList({"1", "0"}));
}

TEST_F(StartFilesTest, aRelativeNameIsOfferedWithItsFolder)
{
    const QString tape = Write("band.txt", "1\n");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    form->LoadStartFiles({}, QStringLiteral("band.txt"));
    // The working directory belongs to the whole process, so it is restored before the checks. The
    // proposed name must therefore be absolute.
    QDir::setCurrent(previous);
    EXPECT_EQ(EditorLines(*form->memo_tape), TLineList({"1"}));
    EXPECT_EQ(Offered(form->Tapeladen1), tape);
}

} // namespace
