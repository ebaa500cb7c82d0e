// Engines: adds proven rules to the block engine.
#pragma once

#include "BlockEngine.h"
#include "EndlessCheck.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Adds proven rules to the block engine. Between block moves it remembers the
// shape of the tape near the head (state, direction and the blocks of the
// nearest runs, their lengths left out). When a shape comes back, the moves in
// between are simulated again with the lengths that changed as unknowns; if
// that proves the shape returns with those lengths changed by constants, the
// rule is applied as many times at once as the lengths, the tape and the step
// limit allow. Everything a rule does is what its block moves do, so every
// field stays as stepping gives it.
class TRuleEngine : public TBlockEngine {
public:
    // Runs nearest the head on either side that make up a shape.
    static constexpr int Window = 8;
    static constexpr int MaxUnknowns = 2 * Window;

    // trialWindow as for TBlockEngine: a trial that only measures.
    TRuleEngine(TFastMachine& machine, int blockLength, int64_t trialWindow = 0);

    void Run(int64_t limit, int64_t maxWork = INT64_MAX) override;

    // Stops a run as soon as a rule is proven that applies without end.
    void StopWhenEndless(bool stop) { FStopWhenEndless = stop; }
    // Not empty once such a rule was found while stopping for it: what it is, in the user's words.
    const std::string& EndlessFinding() const { return FEndless; }

    int64_t RulesProven() const { return FRulesProven; }
    int64_t RuleApplications() const { return FApplications; }

    // The rules proven so far (the first MaxLogged of them), in the user's words, and how often each was applied.
    static constexpr size_t MaxLogged = 1000;
    using TRuleUse = TEngine::TRuleUse;
    std::vector<TRuleUse> RulesUsed() const;
    // With EndlessFinding: the configuration the rule or walk starts from and what it becomes, checkable by hand.
    const std::string& EndlessProof() const { return FEndlessProof; }

private:
    // A run's length in a rule: the unknown Var's value at the rule's start plus C; Var < 0: just C.
    struct TCount {
        int64_t C = 0;
        int Var = -1;
    };
    struct TSymRun {
        uint32_t Block;
        TCount Count;
    };
    // A sum C + Coef·unknowns.
    struct TAffine {
        int64_t C = 0;
        std::array<int64_t, MaxUnknowns> Coef{};
    };
    struct TRule {
        std::vector<uint32_t> Shape;            // as in the key, to tell colliding keys apart
        std::vector<int64_t> Constants;         // the lengths that stay, by window run (-1: an unknown)
        std::vector<int> Unknowns;              // window run of each unknown
        std::array<int64_t, MaxUnknowns> Delta{}, Least{};
        TAffine Steps;                          // of one application
        std::vector<TAffine> Reached;           // cells a step starts on, from the first cell of the block at the head
        int64_t LeftShift = 0;                  // blocks the head moves per application
        uint32_t LastInstruction = 0;
        bool Forever = false;                   // no unknown that bounds it shrinks
        // What the proof assumed beyond the lengths, so the rule holds only where it holds again:
        bool LeftWhole = false, RightWhole = false;   // that side of the window was the whole tape
        std::array<bool, MaxUnknowns> EndlessUnknown{}; // the unknown stood for the endless blanks
        int64_t Moves = 0;                      // block moves of one application
        size_t Log = SIZE_MAX;                  // its entry in FLog, if it has one
        mutable bool Refuted = false;           // its endlessness failed the second check
    };
    // The last visits of a shape: a rule may span several, as when a short run counts down between long sweeps.
    static constexpr int Visits = 4;
    struct TVisit {
        int64_t Move = 0;
        uint64_t Generation = 0;
        std::vector<int64_t> Counts;
    };
    struct TSeen {
        std::array<TVisit, Visits> Last;
        int Next = 0;
        int Failures = 0;
        int64_t SkipUntil = 0;
    };

    bool FStopWhenEndless = false;
    std::string FEndless, FEndlessProof;
    bool FWalkRefuted = false;
    int64_t FMove = 0;          // shapes visited
    uint64_t FGeneration = 0;   // bumped when the head steps inside a block, which rules cannot replay
    std::unordered_map<uint64_t, TSeen> FSeen;
    // Rules by shape, a few each: the same shape may start rules for different constant lengths.
    static constexpr size_t RulesPerShape = 4;
    std::unordered_map<uint64_t, std::vector<TRule>> FRules;
    int64_t FRulesProven = 0, FApplications = 0;
    struct TLogged {
        TRule Rule;
        int64_t Applications = 0;
    };
    std::vector<TLogged> FLog;
    int64_t FProofMoves = 0; // block moves replayed in proofs, proven or not
    // Shapes are looked at from FWakeAt to FSleepAt (in shapes visited); FNaps pauses in a row without a rule used.
    int64_t FWakeAt = 0, FSleepAt = 0, FApplicationsWhenWoken = -1;
    void PauseLooking(int64_t moves);
    int FNaps = 0;

    // Whether a proof that replays this many moves fits the share of the work proofs may take.
    bool ProofAffordable(int64_t moves) const;

    // The window: the nearest runs on each side, nearest last, as FLeft and FRight keep them.
    int LeftWindow() const;
    int RightWindow() const;
    // Whether that side of the window is the whole tape: all its runs, and no cells beyond them not taken yet.
    bool LeftWhole() const;
    bool RightWhole() const;
    uint64_t ShapeKey(std::vector<uint32_t>& shape) const;
    std::vector<int64_t> WindowCounts() const;
    // Whether shapes are looked at now: less and less often while no rule is used.
    bool Awake();
    // Tries a known rule or proves a new one at the current shape; true if it moved the machine.
    bool TryRules(int64_t limit);
    bool Prove(const std::vector<int64_t>& before, int64_t moves, TRule& rule);
    // Proves a rule from one of the shape's earlier visits, those with the fewest changed lengths first.
    const TRule* ProveFrom(TSeen& seen, const std::vector<uint32_t>& shape, uint64_t key, const std::vector<int64_t>& counts);
    bool Use(const TRule& rule, const std::vector<int64_t>& counts, int64_t limit);
    bool Apply(const TRule& rule, int64_t limit);
    using TValues = std::array<int64_t, MaxUnknowns>;
    // Whether every assumption of the rule's proof holds at the window's lengths; x gets the unknowns' values.
    bool Holds(const TRule& rule, const std::vector<int64_t>& counts, TValues& x) const;
    // Steps of n applications from x, and the farthest cell a step of them starts on; one sum each, for counting and applying alike.
    __int128 StepsOf(const TRule& rule, const TValues& x, int64_t n) const;
    __int128 FarthestOf(const TRule& rule, const TValues& x, int64_t n) const;
    int64_t Applications(const TRule& rule, const std::vector<int64_t>& counts, int64_t limit) const;
    // Reports the rule endless if the second check (EndlessCheck.h) confirms it.
    bool ReportEndless(const TRule& rule);
    // Brings the machine up to date for that check; false where it cannot be.
    bool SyncForCheck();
    bool WalksAway();
    // The proof's state after each replayed move, checked against the invariants at the top of RuleProof.cpp.
    void CheckProofState(const std::vector<TSymRun>& left, const std::vector<TSymRun>& right, const TRule& rule) const;
    // The rule as its proof shows it, to check by hand; its certificate for the second check, lengths at 0.
    std::string RuleText(const TRule& rule) const;
    TRuleCertificate Certificate(const TRule& rule) const;
};
