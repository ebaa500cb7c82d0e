#include "RunToEnd.h"
#include "SampleMachine.h"
#include "Strings.h"
#include "MachineFields.h"
#include "WindowFixture.h"

#include <new>

namespace {
const QRgb Silver = qRgb(192, 192, 192);
constexpr int Long = 120000; // ms; runs under the sanitizers are slow

// Counts in binary from all zeros until the carry reaches the left marker:
// about 4 * 2^bits steps, back and forth between the markers.
std::pair<TLineList, TLineList> BinaryCounter(int bits)
{
    TLineList program = {";binary counter", "*s\tE\tE,r\ts", "s\t0\t0,r\ts", "s\tR\tR,l\tinc",
        "inc\t1\t0,l\tinc", "inc\t0\t1,r\tback", "back\t0\t0,r\tback", "back\t1\t1,r\tback", "back\tR\tR,l\tinc"};
    TLineList tape = {"E"};
    tape.insert(tape.end(), bits, "0");
    tape.push_back("R");
    return {program, tape};
}

// Never halts and never grows its tape: after n steps it is in state "a" at 0
// when n is even, in "b" at 1 when n is odd.
const TLineList Bouncer = {"*a\t0\t0,r\tb", "b\t0\t0,l\ta"};
const TLineList BouncerTape = {"0", "0"};

QString Q(const std::string& text) { return QString::fromStdString(text); }

QStringList StatusOf(const TQuendal& m)
{
    return {Q(m.State), QString::number(m.Position), QString::number(m.Steps), Q(m.LastRead), Q(m.LastWritten),
        m.LastMoveLeft ? "links" : "rechts"};
}

void ExpectBouncerAfter(const TQuendal& m, int64_t steps)
{
    EXPECT_EQ(m.Steps, steps);
    EXPECT_FALSE(m.Halted);
    EXPECT_EQ(m.State, steps % 2 ? "b" : "a");
    EXPECT_EQ(m.Position, steps % 2);
    EXPECT_EQ(m.LastMoveLeft, steps % 2 == 0);
    EXPECT_EQ(m.Tape, BouncerTape);
}

// An engine that fails as the fast machine does when memory or tape length run out.
class TFailingEngine : public TEngine {
public:
    explicit TFailingEngine(std::function<void()> fail) : FFail(std::move(fail)) {}
    void Run(int64_t) override { FFail(); }
    int64_t Steps() const override { return 0; }
    bool Halted() const override { return false; }
    const std::string& State() const override { return FState; }
    void Sync() override {}

private:
    std::function<void()> FFail;
    std::string FState;
};

class RunToEndTest : public WindowTest {
protected:
    std::vector<std::string> referenceMessages;

    // Runs to the end go on for ever on the bouncer: nothing proves its loop, and
    // stepping, unlike rules, does not reach the largest step count at once.
    void RunForeverStepwise()
    {
        form->FDetectLoops = false;
        form->FRunToEnd->NewEngine = [](TFastMachine& fast) { return MakeEngine(fast, TEngineKind::Step); };
    }

    // The machine as the editors give it, stepped until it halts.
    std::unique_ptr<TQuendal> Stepped()
    {
        auto machine = std::make_unique<TQuendal>();
        machine->ShowMessage = [this](const std::string& message) { referenceMessages.push_back(message); };
        machine->LoadProgram(EditorLines(*form->memo_program));
        machine->LoadTape(EditorLines(*form->memo_tape));
        machine->Reset();
        while (!machine->Halted)
            machine->Step();
        return machine;
    }

    bool WaitForProgress()
    {
        return QTest::qWaitFor([&] { return form->lab_count->text().toLongLong() > 0; }, Long);
    }
};
} // namespace

TEST_F(RunToEndTest, buttonSitsRightOfPauseWithItsCaptionAndName)
{
    EXPECT_EQ(form->but_toend->geometry(), QRect(248, 256, 49, 25));
    EXPECT_EQ(form->but_toend->text(), "Bis &Ende");
    EXPECT_TRUE(form->but_toend->font().bold());
    EXPECT_EQ(form->but_toend->accessibleName(), "Bis Ende");
    EXPECT_EQ(form->but_toend->font().pixelSize(), form->but_pause->font().pixelSize());
    EXPECT_LE(QFontMetrics(form->but_toend->font()).horizontalAdvance("Bis Ende"), 49 - 8); // not cut off

    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Right after the interval field, before the controls added later.
    form->but_back->setEnabled(true); // as after a step: a disabled button takes no focus
    form->edt_interval->setFocus();
    QTest::keyClick(form->edt_interval, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->but_toend);
    QTest::keyClick(form->but_toend, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->but_back);
    QTest::keyClick(form->but_back, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->but_toend);
    QTest::keyClick(form.get(), Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
}

TEST_F(RunToEndTest, runsAFreshMachineToTheEndExactlyAsSteppingDoes)
{
    const auto [counter, counterTape] = BinaryCounter(19); // two million steps: many slices
    const std::tuple<const char*, TLineList, TLineList> machines[] = {
        {"sample", SampleProgramLines(), SampleTapeLines()},
        {"counter", counter, counterTape},
    };
    for (const auto& [name, program, tape] : machines) {
        SCOPED_TRACE(name);
        form = std::make_unique<TForm1>(boxes, dialogs);
        boxes.Shown.clear();
        UseProgram(program, tape);
        QStringList atBox;
        bool pictureAtBox = true;
        boxes.WhileOpen = [&](const QString&) {
            atBox = Status();
            pictureAtBox = form->img_tape->HasPicture();
        };
        form->but_toend->click();
        EXPECT_FALSE(form->Timer->Enabled());
        ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
        ASSERT_TRUE(DeliverQueuedEvents()); // whatever the run still had to say

        const auto want = Stepped();
        EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{false, ProgramEnded, 0}}));
        EXPECT_EQ(atBox, StatusOf(*want));
        EXPECT_FALSE(pictureAtBox); // drawn once the box is closed, as by a tick
        EXPECT_TRUE(form->img_tape->HasPicture());
        ExpectSameFields(*want, *form->FMachine);
        EXPECT_FALSE(form->FRunToEnd->Running());
        EXPECT_FALSE(form->Timer->Enabled());
        EXPECT_EQ(form->but_pause->text(), "&Pause");
    }
}

TEST_F(RunToEndTest, continuesAStartedMachineWithTheTimerPausedAndStartsAfreshOnceItHalted)
{
    form->edt_interval->setText("100000");
    form->but_startClick();
    for (int i = 0; i < 3; ++i)
        form->Button1Click();
    UseProgram(Bouncer, BouncerTape); // not loaded: the machine goes on with the sample
    form->but_toend->click();
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(form->but_pause->text(), "&Pause");
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    EXPECT_EQ(form->FMachine->Steps, 11);
    EXPECT_EQ(Status(), QStringList({"2", "10", "11", "0", "0", "rechts"}));

    // Halted: the next run loads the editors as Start does.
    UseProgram(SampleProgramLines(), {"1", "1", "0"});
    form->but_toend->click();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 2, Long));
    ExpectSameFields(*Stepped(), *form->FMachine);
}

TEST_F(RunToEndTest, leftEdgeShowsTheMachineMessageThenProgramEnded)
{
    TLineList tape(300, "x");
    tape.push_back("_");
    UseProgram({"*a\tx\tx,r\ta", "a\t_\t_,l\tb", "b\tx\tx,links\tb"}, tape);
    QStringList atEnd;
    boxes.WhileOpen = [&](const QString& text) {
        if (text == ProgramEnded)
            atEnd = Status();
    };
    form->but_toend->click();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    ASSERT_TRUE(DeliverQueuedEvents());

    const auto want = Stepped();
    EXPECT_EQ(referenceMessages, std::vector<std::string>{msg::LeftEdge});
    EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{false, LeftEdge, 0}, {false, ProgramEnded, 0}}));
    EXPECT_EQ(atEnd, StatusOf(*want));
    EXPECT_EQ(atEnd[1], "-1");
    ExpectSameFields(*want, *form->FMachine);
    EXPECT_EQ(CellColour(0), Silver); // no yellow cell with the head off the tape
}

TEST_F(RunToEndTest, pauseStopsANeverEndingRunWhereItStandsAndGoOnTicksFromThere)
{
    RunForeverStepwise();
    UseProgram(Bouncer, BouncerTape);
    form->but_toend->click();
    ASSERT_TRUE(WaitForProgress());
    // The status follows the run while it goes on.
    const QString first = form->lab_count->text();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->lab_count->text() != first; }, Long));
    EXPECT_TRUE(form->FRunToEnd->Running());
    form->but_toend->click(); // a second click changes nothing
    EXPECT_TRUE(form->FRunToEnd->Running());

    form->but_pause->click();
    EXPECT_FALSE(form->FRunToEnd->Running());
    const int64_t reached = form->FMachine->Steps;
    EXPECT_GT(reached, 0);
    ExpectBouncerAfter(*form->FMachine, reached);
    EXPECT_EQ(Status(), StatusOf(*form->FMachine));
    EXPECT_TRUE(form->img_tape->HasPicture());
    EXPECT_EQ(form->but_pause->text(), "&Go On");
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_TRUE(boxes.Shown.empty());
    ASSERT_TRUE(DeliverQueuedEvents()); // the run's last reports change nothing
    ASSERT_TRUE(WaitForReferenceTicks(10, 10)); // and nothing more happens
    EXPECT_EQ(form->FMachine->Steps, reached);

    form->edt_interval->setText("1");
    form->but_pause->click();
    EXPECT_TRUE(form->Timer->Enabled());
    EXPECT_EQ(form->but_pause->text(), "&Pause");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->lab_count->text().toLongLong() >= reached + 3; }, Long));
    form->but_pause->click();
    ExpectBouncerAfter(*form->FMachine, form->FMachine->Steps);
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(RunToEndTest, aProvenLoopStopsTheRunWithABoxWhereTheProofIsCompleteAndGoOnTicksOn)
{
    // The bouncer repeats from step 1 on; the checkpoint there sees it again at step 3.
    const QString endless = QString::fromUtf8("l\xC3\xA4uft endlos: Zyklus von 2 Schritten ab Schritt 1");
    const QString proof = "Zustand \"b\" auf Zelle 1, Zellen 0 bis 1 [00]: nach 2 Schritten wieder genau so";
    UseProgram(Bouncer, BouncerTape);
    QStringList atBox;
    boxes.WhileOpen = [&](const QString&) { atBox = Status(); };
    form->but_toend->click();
    ASSERT_TRUE(WaitForBoxes(endless + "\nBeweis: " + proof, 1, Long));
    ASSERT_TRUE(DeliverQueuedEvents());
    EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{false, endless + "\nBeweis: " + proof, 0}}));
    ExpectBouncerAfter(*form->FMachine, 3);
    EXPECT_EQ(atBox, StatusOf(*form->FMachine));
    EXPECT_FALSE(form->FRunToEnd->Running());
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(form->but_pause->text(), "&Go On");
    EXPECT_EQ(form->lab_reason->text(), endless + "; Beweis: " + proof);

    form->edt_interval->setText("1");
    form->but_pause->click();
    EXPECT_TRUE(form->Timer->Enabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->FMachine->Steps >= 10; }, Long));
    form->but_pause->click();
    ExpectBouncerAfter(*form->FMachine, form->FMachine->Steps);
    EXPECT_EQ(boxes.Shown.size(), 1u); // going on proves nothing again
}

TEST_F(RunToEndTest, resetStartAndStepStopTheRunThenDoWhatTheyAlwaysDo)
{
    using TClick = void (TForm1::*)();
    const std::tuple<const char*, TClick> buttons[] = {
        {"Reset", &TForm1::but_resetClick},
        {"Start", &TForm1::but_startClick},
        {"Step", &TForm1::Button1Click},
    };
    for (const auto& [name, click] : buttons) {
        SCOPED_TRACE(name);
        form = std::make_unique<TForm1>(boxes, dialogs);
        RunForeverStepwise();
        UseProgram(Bouncer, BouncerTape);
        form->but_toend->click();
        ASSERT_TRUE(WaitForProgress());
        UseProgram(SampleProgramLines(), SampleTapeLines());
        (form.get()->*click)();
        EXPECT_FALSE(form->FRunToEnd->Running());
        EXPECT_EQ(form->but_pause->text(), "&Pause");
        EXPECT_EQ(form->Timer->Enabled(), std::string(name) == "Start");
        if (std::string(name) == "Step") {
            EXPECT_GT(form->FMachine->Steps, 1);
            ExpectBouncerAfter(*form->FMachine, form->FMachine->Steps);
            EXPECT_EQ(Status(), StatusOf(*form->FMachine));
        } else {
            // The sample, freshly loaded and reset.
            EXPECT_EQ(form->FMachine->Steps, 0);
            EXPECT_EQ(form->FMachine->State, "1");
            EXPECT_EQ(form->FMachine->Tape, SampleTapeLines());
        }
    }
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(RunToEndTest, aRunOutOfMemoryShowsAGermanBoxAndLeavesTheMachineAsItWas)
{
    const std::tuple<const char*, std::function<void()>, const char*> failures[] = {
        {"memory", [] { throw std::bad_alloc(); }, ui_text::RunOutOfMemory},
        {"tape", [] { throw TTapeTooLong("tape"); }, ui_text::RunTapeTooLong},
    };
    form->FDetectLoops = false; // the detector would step the sample to its end before the engine
    for (const auto& [name, fail, text] : failures) {
        SCOPED_TRACE(name);
        boxes.Shown.clear();
        form->FRunToEnd->NewEngine = [fail](TFastMachine&) { return std::make_unique<TFailingEngine>(fail); };
        form->but_resetClick();
        form->Button1Click();
        form->Button1Click();
        form->but_toend->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Shown.empty(); }, Long));
        EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{true, ErrorBoxText(QString::fromUtf8(text)), 0}}));
        EXPECT_TRUE(boxes.Shown[0].Text.startsWith(name == std::string("memory") ? "Der Arbeitsspeicher" : "Das Band"));
        EXPECT_FALSE(form->FRunToEnd->Running());
        EXPECT_EQ(form->FMachine->Steps, 2);
        EXPECT_FALSE(form->FMachine->Halted);
        EXPECT_EQ(Status(), QStringList({"1", "2", "2", "1", "0", "rechts"}));
    }
    form->Button1Click(); // the window goes on
    EXPECT_EQ(Status()[2], "3");
}

TEST_F(RunToEndTest, closingTheWindowDuringARunStopsTheWorker)
{
    RunForeverStepwise();
    UseProgram(Bouncer, BouncerTape);
    form->show();
    form->but_toend->click();
    ASSERT_TRUE(WaitForProgress());
    form->close();
    form.reset();
    ASSERT_TRUE(DeliverQueuedEvents()); // reports the worker had queued find no window
    EXPECT_TRUE(boxes.Shown.empty());
}

// The left-edge box of a step lets the user press Bis Ende before the step has
// shown its result; the run's end then shows the machine, the step nothing more.
TEST_F(RunToEndTest, runStartedInsideAStepsBoxLeavesTheDisplayToTheRunsEnd)
{
    UseProgram({"*a\t1\t1,links\ta"}, {"1"});
    form->but_resetClick();
    boxes.WhileOpen = [&](const QString& text) {
        if (text != LeftEdge)
            return;
        UseProgram(SampleProgramLines(), SampleTapeLines());
        form->but_toend->click(); // the machine has halted: it starts afresh
    };
    form->Button1->click();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, Long));
    ASSERT_TRUE(DeliverQueuedEvents());
    EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{false, LeftEdge, 0}, {false, ProgramEnded, 0}}));
    ExpectSameFields(*Stepped(), *form->FMachine);
    EXPECT_EQ(Status(), QStringList({"2", "10", "11", "0", "0", "rechts"}));
}
