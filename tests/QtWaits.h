#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

// How long a test waits for an event it expects: generous, as a busy machine under the
// sanitizers is slow, yet finite, so that a fault fails the test instead of hanging it.
constexpr int ExpectedEventBound = 20000; // ms

// Runs the event loop until a timer of its own has ticked count times every interval ms.
// A window for showing that something does not happen, measured in ticks rather than in
// time: a busy machine stretches it for the code under test and for this timer alike.
inline bool WaitForReferenceTicks(int interval, int count)
{
    QTimer reference;
    reference.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&reference, &QTimer::timeout, [&] { ++ticks; });
    reference.start(interval);
    return QTest::qWaitFor([&] { return ticks >= count; }, ExpectedEventBound);
}

// Runs the event loop until a call queued now has arrived: every event queued before
// it has been delivered by then.
inline bool DeliverQueuedEvents()
{
    bool arrived = false;
    QMetaObject::invokeMethod(qApp, [&] { arrived = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return arrived; }, ExpectedEventBound);
}
