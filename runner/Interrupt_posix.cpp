#include "Interrupt.h"

#include <pthread.h>

namespace {

volatile std::sig_atomic_t Interrupted = 0;
volatile std::sig_atomic_t EndAtOnce = 0;

extern "C" void OnInterrupt(int signal)
{
    // SA_RESETHAND has already restored the default action: raised again, the
    // signal ends the process as soon as this handler returns.
    if (EndAtOnce)
        std::raise(signal);
    else
        Interrupted = 1;
}

sigset_t InterruptSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    return set;
}

sigset_t HeldBefore;
int HeldDepth = 0;

} // namespace

const volatile std::sig_atomic_t* CatchInterrupts()
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: output to a pipe that is slow to take it goes on after a first Ctrl+C.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    return &Interrupted;
}

TInterruptEndsProcess::TInterruptEndsProcess() { EndAtOnce = 1; }

TInterruptEndsProcess::~TInterruptEndsProcess() { EndAtOnce = 0; }

TInterruptsHeld::TInterruptsHeld()
{
    if (HeldDepth++ == 0) {
        const sigset_t set = InterruptSet();
        pthread_sigmask(SIG_BLOCK, &set, &HeldBefore);
    }
}

TInterruptsHeld::~TInterruptsHeld()
{
    if (--HeldDepth == 0)
        pthread_sigmask(SIG_SETMASK, &HeldBefore, nullptr);
}

bool TInterruptsHeld::Pending() const
{
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, SIGINT) == 1;
}
