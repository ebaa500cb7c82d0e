/*
 * Checks that text in the two editors is not lost unnoticed and that failures are reported in the
 * program's own words. Typing marks an editor as changed, and closing the window or loading over
 * the text then asks a question whose answer the test has queued in SaveAnswers. File dialogs are
 * answered from a queue as well, so answers and files must be set before the action that uses
 * them. Afterwards the recorded questions, boxes and dialog requests are compared with what was
 * expected.
 */
#include "Guard.h"
#include "TextFile.h"
#include "WindowFixture.h"

#include <QTemporaryDir>
#include <QTextDocument>

#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using TSaveAnswer = IMessageBoxes::TSaveAnswer;

// The wording depends on which editors have changes. The tests compare it in full to see which
// editors were taken into account.
const QString ProgramChanged = QString::fromUtf8("Das Programm wurde ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?");
const QString TapeChanged = QString::fromUtf8("Das Band wurde ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?");
const QString BothChanged = QString::fromUtf8("Programm und Band wurden ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?");

class EditorSafety : public WindowTest {
protected:
    // The folder and its files are deleted together with the fixture, so each test starts with an
    // empty one.
    QTemporaryDir dir;

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Inserting counts as an edit: it marks the document as modified and can be undone.
    // setPlainText would clear the undo history instead.
    static void Type(QPlainTextEdit* editor, const QString& text)
    {
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(text);
    }

    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives
    // an empty string.
    static std::string Bytes(const QString& path)
    {
        std::ifstream file(path.toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
};

TEST_F(EditorSafety, ctrlZAfterLoadingBringsBackTheReplacedText)
{
    const QString file = Path("band.txt");
    std::ofstream(file.toStdString()) << "a\nb\n";
    for (QPlainTextEdit* editor : {form->memo_program, form->memo_tape}) {
        Type(editor, "x");
        const QString typed = editor->toPlainText();
        boxes.SaveAnswers = {TSaveAnswer::Discard}; // loading over typed text asks first
        dialogs.Choose(file);
        (editor == form->memo_program ? form->MenuItem2 : form->Tapeladen1)->trigger();
        EXPECT_EQ(editor->toPlainText(), "a\nb\n");
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        // A single Ctrl+Z must take back the whole load and return to the text with the typed x,
        // not to an empty editor in between.
        EXPECT_EQ(editor->toPlainText(), typed);
        editor->redo();
        EXPECT_EQ(editor->toPlainText(), "a\nb\n");
    }
    EXPECT_TRUE(boxes.Shown.empty());
    // One question per load, in the order of the loop.
    EXPECT_EQ(boxes.Questions, std::vector<QString>({ProgramChanged, TapeChanged}));
}

TEST_F(EditorSafety, closingWithoutChangesAsksNothing)
{
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.Questions.empty());

    // Loading or saving makes the editor's text the file's: nothing is lost on closing either.
    auto other = std::make_unique<TForm1>(boxes, dialogs);
    const QString file = Path("p.txt");
    Type(other->memo_program, "x");
    dialogs.Choose(file);
    other->MenuItem1->trigger();
    Type(other->memo_tape, "y");
    // The typed y makes loading ask first; Discard lets it go on.
    boxes.SaveAnswers = {TSaveAnswer::Discard};
    dialogs.Choose(file);
    other->Tapeladen1->trigger();
    boxes.Questions.clear(); // the load's own question
    EXPECT_TRUE(other->close());
    EXPECT_TRUE(boxes.Questions.empty());
}

TEST_F(EditorSafety, closingWithChangesAsksOnceForBothEditors)
{
    const struct {
        const char* name;
        bool program, tape;
        TSaveAnswer answer;
        QString question;
        bool closes;
    } cases[] = {
        {"program, cancel", true, false, TSaveAnswer::Cancel, ProgramChanged, false},
        {"tape, cancel", false, true, TSaveAnswer::Cancel, TapeChanged, false},
        {"both, discard", true, true, TSaveAnswer::Discard, BothChanged, true},
    };
    // Each case gets its own window and recorder. The recorder is declared first, so it outlives
    // the window that refers to it.
    for (const auto& c : cases) {
        TRecordingBoxes asked;
        TForm1 window(asked, dialogs);
        if (c.program)
            Type(window.memo_program, "x");
        if (c.tape)
            Type(window.memo_tape, "y");
        asked.SaveAnswers = {c.answer};
        // close() returns false when the window refuses, which is how Cancel shows itself here.
        EXPECT_EQ(window.close(), c.closes) << c.name;
        EXPECT_EQ(asked.Questions, std::vector<QString>({c.question})) << c.name;
        EXPECT_TRUE(asked.Shown.empty()) << c.name;
    }
}

TEST_F(EditorSafety, savingOnCloseGoesThroughTheSaveDialogs)
{
    const QString program = Path("p.txt"), tape = Path("t.txt");
    // The line break before the letter makes the line ending visible in the saved bytes.
    Type(form->memo_program, "\nx");
    Type(form->memo_tape, "\ny");

    // The second dialog is cancelled: the program is saved, the window stays open.
    boxes.SaveAnswers = {TSaveAnswer::Save};
    dialogs.Choose(program);
    dialogs.Cancel();
    EXPECT_FALSE(form->close());
    // Lines are saved with CR LF between them and nothing after the last one, so the file ends in
    // exactly these three bytes.
    EXPECT_EQ(Bytes(program).substr(Bytes(program).size() - 3), "\r\nx");
    EXPECT_FALSE(QFileInfo::exists(tape));

    // Now only the tape is left to ask about; a failed save keeps the window open too.
    boxes.SaveAnswers = {TSaveAnswer::Save};
    // The folder kein does not exist, so writing there fails.
    dialogs.Choose(Path("kein/ordner.txt"));
    EXPECT_FALSE(form->close());
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].Error);

    boxes.SaveAnswers = {TSaveAnswer::Save};
    dialogs.Choose(tape);
    EXPECT_TRUE(form->close());
    // The first attempt did save the program, so the later questions name the tape alone.
    EXPECT_EQ(boxes.Questions, std::vector<QString>({BothChanged, TapeChanged, TapeChanged}));
    EXPECT_EQ(Bytes(tape).substr(Bytes(tape).size() - 3), "\r\ny");
    for (const TFileDialogRequest& request : dialogs.Requests)
        EXPECT_TRUE(request.Kind == TFileDialogKind::Save && request.ConfirmOverwrite);
}

TEST_F(EditorSafety, filesThatAreNotRegularAreRefusedWithoutBlocking)
{
    const QString fifo = Path("fifo");
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Should loading open the pipe and wait, a writer comes after a while so the test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread rescue([&] {
        std::unique_lock lock(mutex);
        // The condition covers a notification that comes before the wait starts: done is then
        // already true and the thread leaves at once. Waiting releases the mutex, so the test can
        // set the flag.
        if (finished.wait_for(lock, std::chrono::seconds(60), [&] { return done; }))
            return;
        // Without a reader waiting after all, this fails at once instead of blocking.
        const int writer = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            (void)!::write(writer, "geblockt\n", 9);
            ::close(writer);
        }
    });
    const QString tapeText = form->memo_tape->toPlainText();
    dialogs.Choose(fifo);
    form->Tapeladen1->trigger();
    // This device never reports an end, so reading it to the end would not finish.
    dialogs.Choose("/dev/zero");
    form->MenuItem2->trigger();
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    // Must come before the ASSERT below: that may leave the test early, and destroying a thread
    // that has not been joined ends the whole process.
    rescue.join();

    EXPECT_EQ(form->memo_tape->toPlainText(), tapeText);
    const QString refused = QString::fromUtf8("\"%1\" ist keine gew\xC3\xB6hnliche Datei (etwa ein Ger\xC3\xA4t oder eine Pipe) "
                                              "und wird nicht geladen.");
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Shown[0], (TShownBox{true, refused.arg(fifo), 0}));
    EXPECT_EQ(boxes.Shown[1], (TShownBox{true, refused.arg("/dev/zero"), 0}));
}

TEST_F(EditorSafety, errorBoxesNeverShowTheLibrarysEnglish)
{
    // Asking for more than max_size throws length_error, which must read like a lack of memory.
    // The text "Position" of out_of_range must not appear, while a TFileError keeps its own text
    // and gains a full stop.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw std::bad_alloc(); }, "Nicht genug Arbeitsspeicher."},
        {[] { std::string().reserve(std::string().max_size() + 1); }, "Nicht genug Arbeitsspeicher."},
        {[] { throw std::out_of_range("Position"); }, "Unbekannter Fehler."},
        {[] { throw TFileError("Die Datei \"x\" kann nicht gelesen werden"); },
         "Die Datei \"x\" kann nicht gelesen werden."},
    };
    for (const auto& [fail, text] : cases) {
        TRecordingBoxes recorded;
        RunGuarded(recorded, fail);
        EXPECT_EQ(recorded.Shown, std::vector<TShownBox>({{true, text, 0}}));
    }
}

} // namespace
