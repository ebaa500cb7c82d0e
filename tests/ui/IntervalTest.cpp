/*
 * Checks how the text of the interval field reaches the timer. The field acts on each change: a
 * whole number is set at once, other text leaves the interval alone, and some of it also brings up
 * an error box. The last test changes the interval under a running machine.
 */
#include "WindowFixture.h"

namespace {
QString NotAnInteger(const char* text)
{
    return QString::fromUtf8("\"%1\" ist kein g\xC3\xBCltiger ganzzahliger Wert.").arg(QString::fromUtf8(text));
}
} // namespace

TEST_F(WindowTest, typingAnIntervalSetsItKeystrokeByKeystroke)
{
    form->edt_interval->clear();
    std::vector<uint32_t> intervals;
    for (const QChar c : QStringLiteral("1500")) {
        QTest::keyClick(form->edt_interval, c.toLatin1());
        intervals.push_back(form->Timer->Interval());
    }
    EXPECT_EQ(intervals, (std::vector<uint32_t>{1, 15, 150, 1500}));
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(WindowTest, intervalTextsThatAreNoNumberLeaveTheIntervalAsItWas)
{
    // text, error box shown
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"abc", false}, {"12a", false}, {" 5", false}, {"\xD9\xA1", false},
        {"-", true}, {"+", true}, {"+-", true}, {"1-2", true}, {"--5", true}, {"99999999999", true},
        {"2147483648", true},
    };
    // The texts with a box hold nothing but ASCII digits and signs; those without are empty or
    // hold some other character. 2147483648 is one more than a signed 32-bit integer can hold.
    for (const auto& [text, error] : cases) {
        boxes.Shown.clear();
        form->edt_interval->setText("700");
        form->edt_interval->setText(QString::fromUtf8(text));
        // Still the 700 set just before, which gives each case the same known start.
        EXPECT_EQ(form->Timer->Interval(), 700u) << text;
        if (error)
            EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{true, NotAnInteger(text), 0}})) << text;
        else
            EXPECT_TRUE(boxes.Shown.empty()) << text;
    }
}

TEST_F(WindowTest, signTypedFirstShowsTheErrorBoxAtOnce)
{
    form->edt_interval->clear();
    QTest::keyClick(form->edt_interval, '-');
    EXPECT_EQ(boxes.Shown, (std::vector<TShownBox>{{true, NotAnInteger("-"), 0}}));
    QTest::keyClick(form->edt_interval, '1');
    EXPECT_EQ(form->Timer->Interval(), 4294967295u); // -1 with the same bits
}

TEST_F(WindowTest, zeroIntervalStopsTheTicksWhileTheTimerStaysOn)
{
    UseProgram({"*a\t1\t1,r\ta", "a\t\t,r\ta"}, {"1"}); // runs forever
    form->edt_interval->setText("1");
    form->but_startClick();
    // Shows that ticks do arrive, so that their absence after the 0 means something.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->FMachine->Steps > 2; }, ExpectedEventBound));
    form->edt_interval->setText("0");
    const int64_t steps = form->FMachine->Steps; // a tick already queued is dropped too
    EXPECT_EQ(form->Timer->RemainingTime(), -1);
    // Twenty intervals of the old length pass, time enough for ticks that were not stopped.
    ASSERT_TRUE(WaitForReferenceTicks(1, 20));
    EXPECT_EQ(form->FMachine->Steps, steps);
    EXPECT_TRUE(form->Timer->Enabled());
    EXPECT_EQ(form->but_pause->text(), "&Pause");

    form->edt_interval->setText("1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->FMachine->Steps > steps; }, ExpectedEventBound));
    form->but_pauseClick();
}
