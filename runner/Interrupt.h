#pragma once

#include <csignal>

// From now on Ctrl+C only sets the returned flag, which a run checks between
// slices of steps; a second Ctrl+C ends the process as usual.
const volatile std::sig_atomic_t* CatchInterrupts();
