// The Verlauf window: its button, the picture as the run goes on, the jump to a step against
// plain stepping and against quendal-run, zooming, and the saved picture against --picture's.
#include "HistoryWindow.h"
#include "MachineFields.h"
#include "RandomMachines.h"
#include "RunPictureView.h"
#include "RunToEnd.h"
#include "StepHistory.h"
#include "Strings.h"
#include "WindowFixture.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <random>

namespace {

constexpr int Long = 120000; // ms; runs under the sanitizers are slow

// Splitting at '\n' leaves an empty last piece when the file ends with a newline. One such piece
// is dropped, so "a\nb\n" gives two lines, while blank lines inside the file stay. A file that
// cannot be opened fails the test and gives no lines.
TLineList ExampleLines(const char* name)
{
    QFile file(QStringLiteral(QUENDAL_EXAMPLES_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    TLineList lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        lines.push_back(line.toStdString());
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Adds to WindowTest the ways to open, point at and wait for the history window, and the means to
// ask quendal-run about the machine in the editors. Window() and View() dereference what form
// holds at each call, so they follow the form.
class HistoryTest : public WindowTest {
protected:
    QTemporaryDir dir;

    THistoryWindow& Window() { return *form->FHistoryWindow; }
    TRunPictureView& View() { return *form->FHistoryWindow->View(); }

    // A failed ASSERT_TRUE here returns from Open alone; the calling test goes on to its next
    // line.
    void Open()
    {
        form->show();
        form->but_history->click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    }

    // The picture of steps first..last, drawn for the view's size.
    bool WaitForPicture(int64_t first, int64_t last)
    {
        return QTest::qWaitFor(
            [&] {
                // Looked up afresh on each poll, since it is null before there is a picture and
                // changes as pictures are drawn. Only the first and last moments are compared, so
                // a sampled picture passes too. The size check keeps a picture drawn before a
                // resize from being taken for the new one.
                const TRangePicture* picture = Window().Picture();
                return picture && picture->Grid.Moments().front() == first && picture->Grid.Moments().back() == last &&
                       View().size() == QSize(picture->Grid.Width(), picture->Grid.Height());
            },
            Long);
    }

    // Going to a step and Bis Ende may still be at work when their handlers return, so the fields
    // of the machine are compared only after this wait.
    bool WaitForMachine() { return QTest::qWaitFor([&] { return !form->FRunToEnd->Running(); }, Long); }

    // The step must be one of the picture's moments. A sampled picture leaves steps out, so ask
    // only where the window is high enough for the step to have a row.
    int RowOf(int64_t step) const
    {
        const TPictureGrid& grid = form->FHistoryWindow->Picture()->Grid;
        const auto& moments = grid.Moments();
        const auto at = std::find(moments.begin(), moments.end(), step);
        EXPECT_NE(at, moments.end()) << "step " << step << " has no row";
        return grid.FirstRow(size_t(at - moments.begin()));
    }

    // Delivers the event straight to the view, in the view's own coordinates, and returns after it
    // has been handled. A move with a button given reports that button as held, which makes it a
    // drag; without one it is mere pointing.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton)
    {
        QMouseEvent event(type, at, View().mapToGlobal(at), button,
                          type == QEvent::MouseMove && button != Qt::NoButton ? button : Qt::MouseButtons(button),
                          Qt::NoModifier);
        QApplication::sendEvent(&View(), &event);
    }

    void UseExample()
    {
        UseProgram(ExampleLines("palindrome-program.txt"), ExampleLines("palindrome-tape.txt"));
    }

    // Saves what the editor holds now, so quendal-run works on the same text as the window. The
    // file is closed when the function returns, before a process is started on the path. A second
    // call with the same name overwrites the first file.
    QString Write(const QString& name, const QPlainTextEdit& editor)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(editor.toPlainText().toUtf8());
        return path;
    }

    // quendal-run's report of the editors' machine after at most steps steps.
    QJsonObject ReportAfter(int64_t steps)
    {
        QProcess run;
        run.start(QUENDAL_RUN_PATH, {"--json", "--max-steps", QString::number(steps), Write("p.txt", *form->memo_program),
                                     Write("t.txt", *form->memo_tape)});
        EXPECT_TRUE(run.waitForFinished(Long));
        // Output that is not JSON gives an empty object, so the comparisons made with it see empty
        // values.
        return QJsonDocument::fromJson(run.readAllStandardOutput()).object();
    }
};

TEST_F(HistoryTest, buttonSitsInFreeSpaceAndOpensTheWindowWithNamedControls)
{
    form->show();
    QPushButton& button = *form->but_history;
    EXPECT_EQ(button.text(), "&Verlauf");
    EXPECT_EQ(button.accessibleName(), "Verlauf");
    EXPECT_EQ(button.geometry(), QRect(360, 333, 60, 19));
    // Only visible siblings count; a hidden control may share the space.
    for (const QWidget* other : button.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != &button && other->isVisible()) {
            EXPECT_FALSE(button.geometry().intersects(other->geometry())) << other->metaObject()->className();
        }
    }
    // Its place in the tab order: WindowTest.tabWalksTheTabOrderFromTheProgramEditorAndTypesNoTab.

    form->activateWindow();
    // The mnemonic is a shortcut, which Qt delivers only in the active window, so the key must
    // wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().isVisible(); })); // a mnemonic clicks a little later
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    EXPECT_TRUE(Window().isWindow());
    EXPECT_EQ(Window().windowTitle(), "Verlauf");
    EXPECT_EQ(Window().accessibleName(), "Verlauf");
    EXPECT_EQ(View().accessibleName(), QString::fromUtf8(ui_text::HistoryPictureName));
    EXPECT_EQ(Window().StepField()->accessibleName(), "Schritt");
    EXPECT_EQ(Window().StatusLine()->accessibleName(), "Statuszeile");
    EXPECT_EQ(Window().StatusLine()->text(), QString::fromUtf8(ui_text::NoProgramLoaded));
    EXPECT_TRUE(View().actions().contains(Window().SaveImageAction()));

    // The keyboard: Tab from the picture to the field, Strg+G to the field from anywhere.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    View().setFocus();
    QTest::keyClick(&View(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Window().StepField());
    View().setFocus();
    QTest::keyClick(&View(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), Window().StepField());
}

// Runs slowly on purpose, so that the picture can be looked at while steps are still being added,
// and then waits for the end of the run.
TEST_F(HistoryTest, growsOneRowPerStepDuringATimerRun)
{
    UseExample();
    Open();
    form->edt_interval->setText("20");
    form->but_startClick();
    // Seen while the timer still runs: every step so far has its row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Picture() && Window().Picture()->Grid.Moments().back() >= 5; }, Long));
    // A copy, because the timer goes on and the picture may be replaced between the checks.
    const std::vector<int64_t> moments = Window().Picture()->Grid.Moments();
    EXPECT_EQ(moments.front(), 0);
    // Together with the first moment being 0 this leaves no gap: a last moment of 5 needs six
    // rows, for steps 0 to 5.
    EXPECT_EQ(int64_t(moments.size()), moments.back() + 1);
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    EXPECT_TRUE(WaitForPicture(0, 37)) << "the whole run once it has ended";
}

// For each of 40 seeds, steps a random machine a little, jumps about four times, and after every
// jump compares it with a second machine stepped plainly from the start. Machines that halt are
// also run to their end and jumped back from there. The seed is named in a failure, so that a
// single machine can be repeated.
TEST_F(HistoryTest, goingToAStepGivesTheMachineThatSteppingGivesOnRandomMachines)
{
    int forwards = 0, backwards = 0, afterBisEnde = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 random(seed);
        const TProgramAndTape m = RandomMachine(random);
        UseProgram(m.program, m.tape);
        const auto reference = [&](int64_t steps) {
            auto machine = Loaded(EditorLines(*form->memo_program), EditorLines(*form->memo_tape));
            // Reset keeps the fields of the run before, which the first step replaces.
            const TQuendal& loaded = form->FHistory->Loaded();
            // This matters where no step is made, that is for target 0, which a backward jump can
            // draw; the copied values are then what the comparison sees.
            machine->Current = loaded.Current;
            machine->LastRead = loaded.LastRead;
            machine->LastWritten = loaded.LastWritten;
            machine->LastMoveLeft = loaded.LastMoveLeft;
            // Stops early at a halt, so a target beyond the end gives the machine at its end.
            while (machine->Steps < steps && !machine->Halted)
                machine->Step();
            return machine;
        };
        // Compares the labels with the reference's own step count and not with the target: a
        // forward jump may aim past the halt, and then the two differ.
        const auto expectAt = [&](int64_t target, const char* how) {
            ASSERT_TRUE(WaitForMachine());
            const auto expected = reference(target);
            ExpectSameFields(*expected, *form->FMachine, "seed " + std::to_string(seed) + ' ' + how);
            EXPECT_EQ(form->lab_count->text(), QString::number(expected->Steps));
            EXPECT_EQ(form->lab_position->text(), QString::number(expected->Position));
        };
        form->but_resetClick();
        for (int i = int(random() % 30); i > 0; --i)
            form->Button1Click();
        for (int jump = 0; jump < 4; ++jump) {
            const int64_t now = form->FMachine->Steps;
            const bool forward = random() % 2;
            // Forward targets are now to now + 39, so a jump may also stay where it is. Backward
            // ones are 0 to now inclusive; the + 1 makes now reachable and keeps the divisor from
            // being zero at step 0.
            const int64_t target = forward ? now + int64_t(random() % 40) : int64_t(random() % uint64_t(now + 1));
            form->GoToStep(target);
            expectAt(target, forward ? "forwards" : "backwards");
            (forward ? forwards : backwards)++;
        }
        if (!reference(2000)->Halted)
            continue; // Bis Ende would run on
        form->but_toendClick();
        ASSERT_TRUE(WaitForMachine());
        const int64_t end = form->FMachine->Steps;
        const int64_t target = int64_t(random() % uint64_t(end + 1));
        form->GoToStep(target);
        expectAt(target, "after Bis Ende");
        form->GoToStep(end + 5); // past the end of a halted run: its end
        expectAt(end, "past the end");
        ++afterBisEnde;
    }
    // Guards against a test that passes without testing: 40 machines with four jumps make 160,
    // split by chance, and each direction must have had more than 30.
    EXPECT_GT(forwards, 30);
    EXPECT_GT(backwards, 30);
    EXPECT_GT(afterBisEnde, 10);
}

// Compares the window with an independent run of quendal-run limited to the same number of steps,
// first for a cell pointed at, then for a clicked row, then for a step typed into the field.
TEST_F(HistoryTest, clickOnARowShowsTheStatusQuendalRunReportsAtThatStep)
{
    UseExample();
    Open();
    // High enough for each of the moments 0 to 37 to have its own row, which RowOf needs for steps
    // 12 and 20.
    Window().resize(400, 520);
    form->but_toendClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    ASSERT_TRUE(WaitForPicture(0, 37));

    // Pointing tells the cell's symbol after the row's step.
    const TPictureGrid& grid = Window().Picture()->Grid;
    const int64_t cell = 3;
    // One pixel in from the cell's left and the row's top edge, with no button held, so this only
    // points.
    Mouse(QEvent::MouseMove, QPoint(grid.FirstPixel(int(grid.ColumnOf(cell))) + 1, RowOf(12) + 1));
    const QJsonObject atTwelve = ReportAfter(12);
    const QString pointed = QString("Schritt 12, Zelle 3: %1").arg(atTwelve["Tape"].toArray()[int(cell)].toString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window().StatusLine()->text() == pointed; }, Long))
        << Window().StatusLine()->text().toStdString();
    EXPECT_EQ(View().toolTip(), Window().StatusLine()->text());

    // The end of the run has already shown a box, so the later check compares with this count and
    // not with zero.
    const int boxesBefore = int(boxes.Shown.size());
    QTest::mouseClick(&View(), Qt::LeftButton, {}, QPoint(10, RowOf(20) + 1));
    ASSERT_TRUE(WaitForMachine());
    const QJsonObject report = ReportAfter(20);
    EXPECT_EQ(form->lab_count->text(), QString::number(report["Steps"].toInteger()));
    EXPECT_EQ(form->lab_state->text(), report["State"].toString());
    EXPECT_EQ(form->lab_position->text(), QString::number(report["Position"].toInteger()));
    EXPECT_EQ(form->lab_read->text(), report["LastRead"].toString());
    QStringList cells;
    for (const std::string& text : form->FMachine->Tape)
        cells << QString::fromStdString(text);
    EXPECT_EQ(report["Tape"].toVariant().toStringList(), cells);
    EXPECT_EQ(form->lab_reason->text(), "");
    EXPECT_EQ(int(boxes.Shown.size()), boxesBefore) << "going to a step shows no box";
    EXPECT_TRUE(Window().Picture()->Grid.Moments().back() == 37) << "the picture keeps the whole run";

    // The field goes there as well, forwards too.
    Window().StepField()->setText("31");
    QTest::keyClick(Window().StepField(), Qt::Key_Return);
    ASSERT_TRUE(WaitForMachine());
    EXPECT_EQ(form->lab_count->text(), "31");
    EXPECT_EQ(form->lab_state->text(), ReportAfter(31)["State"].toString());
}

// Zooms in twice, by dragging over rows and then by the wheel, and back out by the keyboard. Each
// stage waits for the picture of exactly the expected steps.
TEST_F(HistoryTest, aBandOrCtrlWheelEnlargesStepsAndCtrl0ShowsTheWholeRunAgain)
{
    UseExample();
    Open();
    Window().resize(300, 200); // fewer rows than moments: sampled
    form->but_toendClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    ASSERT_TRUE(WaitForPicture(0, 37));
    const TPictureGrid& whole = Window().Picture()->Grid;
    // Indices into the moments, not steps: in a sampled picture the moment at index 10 may be a
    // later step than 10. Rows and steps are all read before the drag, as the drag brings a new
    // picture.
    const int top = whole.FirstRow(10), bottom = whole.FirstRow(20);
    const int64_t first = whole.Moments()[10], last = whole.Moments()[20];

    Mouse(QEvent::MouseButtonPress, QPoint(5, top), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(5, bottom), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(5, bottom), Qt::LeftButton);
    ASSERT_TRUE(WaitForPicture(first, last));
    EXPECT_EQ(int64_t(Window().Picture()->Grid.Moments().size()), last - first + 1) << "each step has its row";
    // A click would have gone to a step; the machine must still stand at the end of the run.
    EXPECT_EQ(form->FMachine->Steps, 37) << "a band is no click";

    // A delta of 120 is one notch of a usual wheel. It points at the topmost row, so the first
    // step stays and half the span remains: steps 10 to 20 would become 10 to 15.
    QWheelEvent wheel(QPointF(5, 1), View().mapToGlobal(QPointF(5, 1)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&View(), &wheel);
    ASSERT_TRUE(WaitForPicture(first, first + (last - first) / 2)) << "in, about the step pointed at";

    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(&View(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(WaitForPicture(0, 37));
}

// Saves three ranges of one run from the window and has quendal-run draw the same steps at the
// same size, then compares the two files pixel by pixel.
TEST_F(HistoryTest, savedPictureHasThePixelsOfQuendalRunsPictureOfTheSameStepsAndSize)
{
    UseExample();
    Open();
    Window().resize(333, 251);
    form->but_toendClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    ASSERT_TRUE(WaitForPicture(0, 37));
    const QSize size = View().size();
    const std::pair<int64_t, int64_t> ranges[] = {{0, 37}, {10, 20}, {3, 30}};
    for (const auto& [first, last] : ranges) {
        Window().ShowSteps(first, last);
        ASSERT_TRUE(WaitForPicture(first, last));
        const QString saved = dir.filePath("verlauf.png"), written = dir.filePath("run.png");
        // The answer must be in place before the action is triggered, since the action asks for
        // the file name.
        dialogs.Choose(saved);
        Window().SaveImageAction()->trigger();
        QProcess run;
        run.start(QUENDAL_RUN_PATH, {"--picture", written, "--picture-size", QString("%1x%2").arg(size.width()).arg(size.height()),
                                     "--picture-steps", QString("%1-%2").arg(first).arg(last),
                                     Write("p.txt", *form->memo_program), Write("t.txt", *form->memo_tape)});
        ASSERT_TRUE(run.waitForFinished(Long));
        // Both are brought to one format, so that the files may store their pixels differently and
        // only the colours count.
        const QImage ours = QImage(saved).convertToFormat(QImage::Format_RGB888);
        const QImage theirs = QImage(written).convertToFormat(QImage::Format_RGB888);
        // An image that could not be loaded has an empty size, so these checks also stop the test
        // before any row is read.
        ASSERT_EQ(ours.size(), size);
        ASSERT_EQ(theirs.size(), size);
        // Only width * 3 bytes of a row are pixels. QImage pads rows to a multiple of four bytes,
        // so 333 pixels take 999 bytes and one of padding, which is not compared.
        for (int y = 0; y < size.height(); ++y)
            ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(ours.constScanLine(y)), size.width() * 3),
                      QByteArray(reinterpret_cast<const char*>(theirs.constScanLine(y)), size.width() * 3))
                << "steps " << first << "-" << last << ", row " << y;
    }
}

} // namespace
