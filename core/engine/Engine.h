// Engines: the interface every engine offers, over the step loop of FastMachine.h.
#pragma once

#include "FastMachine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// How a TFastMachine is run: Step goes one step at a time, Macro crosses whole
// blocks of cells per move, Rules applies proven rules over those blocks, Auto
// starts stepping and uses blocks and rules while they pay.
// Every engine ends with the fields and tape that stepping would give.
enum class TEngineKind { Step, Macro, Auto, Rules };

// A stretch of the tape: cellCount cells, by symbol number, that come repeat times in a row.
using TTapeRunVisit = std::function<void(const uint32_t* cells, int cellCount, int64_t repeat)>;

// One run of a TFastMachine. The engine may keep the tape in its own form while
// it runs; Sync writes it back into the machine, which must outlive the engine
// and must not be run or changed otherwise until then. Not thread-safe: read
// Steps/State/Halted only from the thread that calls Run.
class TEngine {
public:
    virtual ~TEngine() = default;

    // Steps until halted or until Steps() reaches limit; calls the machine's
    // ShowMessage when the head leaves the tape. Throws as TFastMachine::Run.
    virtual void Run(int64_t limit) = 0;
    virtual int64_t Steps() const = 0;
    virtual bool Halted() const = 0;
    virtual const std::string& State() const = 0;
    // Brings the machine's fields and tape up to the steps made so far.
    virtual void Sync() = 0;
    // The same for every field but the tape, which stays with the engine where it
    // keeps one (ForEachRun): a tape of runs may be far larger as cells. The
    // machine must then not run, nor its cells be read, until Sync.
    virtual void SyncFields() { Sync(); }
    // Visits the tape as the engine keeps it, left to right, as long as stepping
    // would have grown it. False, visiting nothing, where the engine keeps no tape
    // of its own and the machine's tape is the one.
    virtual bool ForEachRun(const TTapeRunVisit& /*visit*/) const { return false; }
    // Not empty once the engine has proven that the machine never halts: what it
    // found, in the user's words. Run then stops where the proof was complete.
    virtual std::string NeverHalts() const { return {}; }
    // With NeverHalts: the proof, checked a second time (EndlessCheck.h), in a form to check by hand.
    virtual std::string NeverHaltsProof() const { return {}; }
    // The rules proven during the run, where the engine proves any, and how often each was applied.
    struct TRuleUse {
        std::string Rule;
        int64_t Applications = 0;
    };
    virtual std::vector<TRuleUse> RulesUsed() const { return {}; }
    // Engines that can prove it stop Run as soon as they have (NeverHalts says what).
    virtual void StopWhenEndless(bool) {}
};

std::unique_ptr<TEngine> MakeEngine(TFastMachine& machine, TEngineKind kind);
// detectLoops: the engine watches for proofs that the machine never halts
// (LoopEngine.h) and stops there; NeverHalts then says what it found.
std::unique_ptr<TEngine> MakeEngine(TFastMachine& machine, TEngineKind kind, bool detectLoops);

// Visits the engine's tape (ForEachRun), or the machine's own when engine is null or keeps none.
void ForEachTapeRun(const TFastMachine& machine, const TEngine* engine, const TTapeRunVisit& visit);
// Visits cells [from, to) of the machine's tape: stretches of one symbol as one run, the rest in pieces.
void ForEachCellRun(const TFastMachine& machine, uint64_t from, uint64_t to, const TTapeRunVisit& visit);

// Runs machine until it halts or Steps() reaches limit; the machine is up to date afterwards.
void RunEngine(TFastMachine& machine, TEngineKind kind, int64_t limit);
