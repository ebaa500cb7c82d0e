#include "Interrupt.h"

#include <windows.h>

namespace {

volatile std::sig_atomic_t Interrupted = 0;

BOOL WINAPI OnControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    // A second Ctrl+C goes on to the default handler, which ends the process.
    if (Interrupted)
        return FALSE;
    Interrupted = 1;
    return TRUE;
}

} // namespace

const volatile std::sig_atomic_t* CatchInterrupts()
{
    SetConsoleCtrlHandler(OnControl, TRUE);
    return &Interrupted;
}

// A console read cannot be woken by the flag either; the default handler ends the process.
TInterruptEndsProcess::TInterruptEndsProcess() { SetConsoleCtrlHandler(OnControl, FALSE); }

TInterruptEndsProcess::~TInterruptEndsProcess() { SetConsoleCtrlHandler(OnControl, TRUE); }

// Ctrl+C is a thread of its own here: it only sets the flag, which the writer checks.
TInterruptsHeld::TInterruptsHeld() = default;

TInterruptsHeld::~TInterruptsHeld() = default;

bool TInterruptsHeld::Pending() const { return false; }
