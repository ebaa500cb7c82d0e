#pragma once

#include <csignal>

// From now on Ctrl+C only sets the returned flag, which a run checks between
// slices of steps; a second Ctrl+C ends the process as usual.
const volatile std::sig_atomic_t* CatchInterrupts();

// While one exists, Ctrl+C ends the process at once instead of setting the flag:
// a read that waits on a pipe would never come round to look at the flag.
class TInterruptEndsProcess {
public:
    TInterruptEndsProcess();
    ~TInterruptEndsProcess();
    TInterruptEndsProcess(const TInterruptEndsProcess&) = delete;
    TInterruptEndsProcess& operator=(const TInterruptEndsProcess&) = delete;
};

// While one exists, Ctrl+C is held back, so that not even a second one ends the
// process halfway through replacing a file; one that came meanwhile takes effect
// when it ends, and Pending() tells the work in between to stop early.
class TInterruptsHeld {
public:
    TInterruptsHeld();
    ~TInterruptsHeld();
    TInterruptsHeld(const TInterruptsHeld&) = delete;
    TInterruptsHeld& operator=(const TInterruptsHeld&) = delete;
    bool Pending() const;
};
