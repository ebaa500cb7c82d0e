/*
 * Wraps a QTimer so that a switch and an interval decide together whether it runs. A setter that
 * changes its value restarts the countdown through UpdateTimer, and timeouts reach Tick by way of
 * the event queue.
 */
#include "Timer.h"

#include <algorithm>
#include <limits>

TTimer::TTimer(QObject* parent)
    : QObject(parent)
{
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TTimer::Tick, Qt::QueuedConnection);
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t interval)
{
    if (interval == FInterval)
        return;
    FInterval = interval;
    UpdateTimer();
}

int TTimer::RemainingTime() const
{
    return FTimer.isActive() ? FTimer.remainingTime() : -1;
}

void TTimer::UpdateTimer()
{
    FTimer.stop();
    if (FEnabled && FInterval != 0) {
        // QTimer counts in int: 3000000000 becomes 2147483647 here, where the bare cast would turn
        // negative.
        constexpr uint32_t most = std::numeric_limits<int>::max();
        FTimer.start(static_cast<int>(std::min(FInterval, most)));
    }
}

void TTimer::Tick()
{
    // A tick queued before the timer was stopped is dropped.
    if (FEnabled && FInterval != 0 && OnTimer)
        OnTimer();
}
