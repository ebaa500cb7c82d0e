#include "SampleMachine.h"
#include "WindowFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <fstream>

namespace {

class StartFilesTest : public WindowTest {
protected:
    QTemporaryDir dir;

    QString Write(const char* name, const std::string& bytes) const
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }

    // What the open dialog offers next.
    QString OfferedToOpen()
    {
        dialogs.Cancel();
        form->MenuItem2->trigger();
        return dialogs.Requests.back().FileName;
    }
};

TEST_F(StartFilesTest, bothFilesAreReadLikeTheLoadItemsAndTheOpenDialogOffersTheTape)
{
    const QString program = Write("prog.txt", "*a\tx\t\xFC,r\t#b\r\n");
    const QString tape = Write("band.txt", "\xEF\xBB\xBFx\ry\n");
    form->LoadStartFiles(program, tape);

    EXPECT_EQ(EditorLines(*form->memo_program), TLineList({"*a\tx\t\xC3\xBC,r\t#b"}));
    EXPECT_EQ(EditorLines(*form->memo_tape), TLineList({"x", "y"}));
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(OfferedToOpen(), tape);

    // Loading never changes what the save dialog offers.
    dialogs.Cancel();
    form->MenuItem1->trigger();
    EXPECT_EQ(dialogs.Requests.back().Kind, TFileDialogKind::Save);
    EXPECT_EQ(dialogs.Requests.back().FileName, QString());
}

TEST_F(StartFilesTest, anEmptyNameKeepsTheSample)
{
    const QString program = Write("prog.txt", "*a\tx\ty,r\tb\n");
    form->LoadStartFiles(program, {});
    EXPECT_EQ(EditorLines(*form->memo_program), TLineList({"*a\tx\ty,r\tb"}));
    EXPECT_EQ(EditorLines(*form->memo_tape), SampleTapeLines());
    EXPECT_EQ(OfferedToOpen(), program);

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
    QDir::setCurrent(previous);
    EXPECT_EQ(EditorLines(*form->memo_tape), TLineList({"1"}));
    EXPECT_EQ(OfferedToOpen(), tape);
}

} // namespace
