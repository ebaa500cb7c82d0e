#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

// A timer with an Enabled switch and an Interval in milliseconds, as the window
// expects: interval 0 stops the ticks while the timer stays enabled, a new
// interval restarts the countdown, the same interval again changes nothing.
// Intervals beyond what Qt can count (about 24.8 days) are clamped to that.
//
// Ticks reach OnTimer through a queued call, so the timer's own event has
// finished by then: a modal box opened by a tick still receives later ticks.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);

    std::function<void()> OnTimer;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t interval);

    // Milliseconds until the next tick, -1 when no tick is coming.
    int RemainingTime() const;

private:
    QTimer FTimer;
    bool FEnabled = false;
    uint32_t FInterval = 1000;

    void UpdateTimer();
    void Tick();
};
