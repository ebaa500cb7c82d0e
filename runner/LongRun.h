#pragma once

#include "Engine.h"
#include "FastMachine.h"

#include <csignal>
#include <cstdint>
#include <istream>
#include <functional>
#include <memory>
#include <ostream>

struct TRunEnvironment {
    const volatile std::sig_atomic_t* Interrupted = nullptr; // set when the user asks to stop
    bool ErrIsTerminal = false;                               // progress is shown only there
    std::istream* In = nullptr;                               // what "-" reads; std::cin if not set
    std::function<bool()> CloseOutput = nullptr; // after the last write; false when not all of it arrived
};

struct TRunSettings {
    int64_t MaxSteps = 0;
    bool Trace = false;    // one line per step on out
    bool Progress = false; // steps per second on err, if it is a terminal
    TEngineKind Engine = TEngineKind::Auto; // a trace always steps
    bool DetectLoops = false; // stop once the machine is proven never to halt
};

enum class TRunEnd { Finished, Breakpoint, Interrupted, Endless };

// Runs machine until it halts, has made MaxSteps steps or has executed a
// breakpoint line's instruction, in slices so that an interrupt is noticed at
// once; the machine is up to date afterwards. With tapeKeeper, it is up to date
// but for its tape where the engine keeps one: the engine then goes to
// *tapeKeeper, which hands out the tape (TEngine::ForEachRun) far smaller than as cells.
// With DetectLoops it also stops where it is proven never to halt
// (TRunEnd::Endless), and endless, if given, gets what was found, proof its proof.
TRunEnd RunMachine(TFastMachine& machine, const TRunSettings& settings, const TRunEnvironment& environment,
                std::ostream& out, std::ostream& err, std::unique_ptr<TEngine>* tapeKeeper = nullptr,
                std::string* endless = nullptr, std::string* proof = nullptr);
