/*
 * Runs a TTimer on the real Qt event loop and checks when it ticks, when its countdown restarts,
 * which delay a huge interval gets and whether ticks nest. Checks that something happens wait with
 * a bound; checks that nothing happens let reference ticks pass and then compare counts.
 */
#include "QtTestApp.h"
#include "QtWaits.h"
#include "Timer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {
struct CountingTimer {
    TTimer timer;
    int ticks = 0;
    // The callback holds this, so the struct has to stay where it was built.
    CountingTimer() { timer.OnTimer = [this] { ++ticks; }; }
};
} // namespace

TEST(Timer, startsDisabledAndTicksOnlyWhileEnabledWithANonZeroInterval)
{
    CountingTimer t;
    EXPECT_FALSE(t.timer.Enabled());
    t.timer.SetInterval(5);
    EXPECT_EQ(t.timer.RemainingTime(), -1);
    ASSERT_TRUE(WaitForReferenceTicks(5, 10));
    EXPECT_EQ(t.ticks, 0);

    t.timer.SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.ticks >= 2; }, ExpectedEventBound));

    t.timer.SetInterval(0); // stops the ticks, stays enabled
    EXPECT_TRUE(t.timer.Enabled());
    EXPECT_EQ(t.timer.RemainingTime(), -1);
    const int before = t.ticks; // a tick already queued is dropped too
    ASSERT_TRUE(WaitForReferenceTicks(5, 10));
    EXPECT_EQ(t.ticks, before);

    t.timer.SetInterval(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.ticks > before; }, ExpectedEventBound));

    t.timer.SetEnabled(false);
    const int stopped = t.ticks;
    EXPECT_EQ(t.timer.RemainingTime(), -1);
    ASSERT_TRUE(WaitForReferenceTicks(5, 10));
    EXPECT_EQ(t.ticks, stopped);
}

TEST(Timer, newIntervalRestartsTheCountdownAndTheSameIntervalChangesNothing)
{
    TTimer timer;
    timer.SetInterval(100000);
    timer.SetEnabled(true);
    QTest::qWait(60);
    QElapsedTimer restarted;
    restarted.start();
    timer.SetInterval(200000);
    // restarted begins before the new interval is set, so its elapsed time covers all the new
    // countdown can have lost. The old countdown could show at most 100000.
    EXPECT_GT(timer.RemainingTime(), 199000 - restarted.elapsed());

    QTest::qWait(60);
    timer.SetInterval(200000);
    // At least about 60 ms are gone; a restart would show nearly 200000 again.
    EXPECT_LE(timer.RemainingTime(), 200000 - 50);
    timer.SetEnabled(true); // already on: no restart either
    EXPECT_LE(timer.RemainingTime(), 200000 - 50);
}

TEST(Timer, negativeIntervalCountsAsItsUnsignedValueClampedToWhatQtHolds)
{
    TTimer timer;
    timer.SetEnabled(true);
    timer.SetInterval(static_cast<uint32_t>(-1));
    EXPECT_EQ(timer.Interval(), 4294967295u);
    EXPECT_GT(timer.RemainingTime(), std::numeric_limits<int>::max() - 1000);

    // The smallest int32_t becomes 2147483648, one more than an int holds: the clamp at its very
    // edge.
    timer.SetInterval(static_cast<uint32_t>(int32_t{-2147483647} - 1));
    EXPECT_EQ(timer.Interval(), 2147483648u);
    EXPECT_GT(timer.RemainingTime(), std::numeric_limits<int>::max() - 1000);
}

TEST(Timer, ticksKeepArrivingWhileABoxOpenedByATickIsUp)
{
    TTimer timer;
    int depth = 0;
    std::vector<int> depths;
    timer.OnTimer = [&] {
        depths.push_back(depth);
        if (depths.size() > 1)
            return;
        // The first tick "opens a box": a nested loop until the next tick arrives.
        ++depth;
        QEventLoop box;
        // Ends the nested loop if no second tick comes, so the test fails instead of hanging.
        QTimer::singleShot(ExpectedEventBound, &box, &QEventLoop::quit);
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &box, [&] {
            if (depths.size() > 1)
                box.quit();
        });
        check.start(1);
        box.exec();
        --depth;
    };
    timer.SetInterval(5);
    timer.SetEnabled(true);
    // Twice the bound, as the first tick may itself spend one bound in its nested loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return depths.size() >= 2; }, 2 * ExpectedEventBound));
    timer.SetEnabled(false);
    EXPECT_EQ(depths[0], 0);
    // 1 means the second tick came before the first had returned; a tick held back until then
    // would record 0.
    EXPECT_EQ(depths[1], 1);
}
