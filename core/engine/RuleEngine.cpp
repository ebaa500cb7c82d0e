// Adds proven rules to the block engine: a shape of the tape that comes back
// with some lengths changed by constants is proven (RuleProof.cpp) and then
// applied many times in one move.
#include "RuleEngine.h"

#include "EndlessCheck.h"
#include "Messages.h"
#include "ProofText.h"
#include "ProofAssert.h"

#include <algorithm>

namespace {

// Remembered shapes and rules are dropped beyond these, so memory stays bounded.
constexpr size_t MaxShapes = size_t(1) << 16;
constexpr size_t MaxRules = size_t(1) << 12;
// A shape whose proof failed is tried again only after this many times the moves it took, doubled per failure.
constexpr int MaxBackoff = 16;
// Shapes are looked at for this many moves at a time; without a rule used, the pause after grows fourfold.
constexpr int64_t AwakeMoves = 2048;
constexpr int MaxNaps = 8;
// A run stopped inside a block leaves shapes partway through a rule, which the known rules do
// not match: proving rules for them costs more than the block moves back to known shapes.
constexpr int64_t MovesAfterStopInside = 1024;
// The second check of an endless finding lays the tape out as cells, up to this many.
constexpr int64_t MaxCheckedCells = int64_t(1) << 26;

uint64_t Mix(uint64_t value) { return (value ^ (value >> 29)) * 0x9E3779B97F4A7C15ull; }

} // namespace

TRuleEngine::TRuleEngine(TFastMachine& machine, int blockLength, int64_t trialWindow)
    : TBlockEngine(machine, blockLength, trialWindow)
{
}

void TRuleEngine::Run(int64_t limit, int64_t maxWork)
{
    if (FHandedOver) {
        if (FTrialWindow == 0)
            FMachine.Run(limit);
        return;
    }
    while (!FHalted && FSteps < limit && FWork < maxWork && FEndless.empty()) {
        if (FOpen) {
            ++FGeneration;
            StepOpen(limit, maxWork);
            if (FOpen && FSteps >= limit)
                PauseLooking(MovesAfterStopInside);
        } else {
            ++FMove;
            if (Awake() && TryRules(limit))
                continue;
            if (FFacingRight)
                MoveRight(limit);
            else
                MoveLeft(limit);
        }
        if (FHandedOver) {
            if (FTrialWindow == 0)
                HandOver(limit);
            return;
        }
    }
}

void TRuleEngine::PauseLooking(int64_t moves)
{
    if (FWakeAt >= FMove + moves)
        return; // asleep longer already
    FWakeAt = FMove + moves;
    FSleepAt = std::max(FSleepAt, FWakeAt + AwakeMoves); // a pause is not a nap: awake in full after it
}

bool TRuleEngine::Awake()
{
    if (FMove < FWakeAt)
        return false;
    if (FMove >= FSleepAt) {
        // Looking for rules costs several times a block move: where none has been
        // used for a while, look only a shrinking share of the time.
        if (FApplications == FApplicationsWhenWoken) {
            FNaps = std::min(FNaps + 1, MaxNaps);
            FWakeAt = FMove + (AwakeMoves << (2 * FNaps));
            FSleepAt = FWakeAt + AwakeMoves;
            return false;
        }
        FNaps = 0;
        FSleepAt = FMove + AwakeMoves;
        FApplicationsWhenWoken = FApplications;
    }
    return true;
}

int TRuleEngine::LeftWindow() const { return static_cast<int>(std::min<size_t>(FLeft.size(), Window)); }

int TRuleEngine::RightWindow() const { return static_cast<int>(std::min<size_t>(FRight.size(), Window)); }

bool TRuleEngine::LeftWhole() const { return size_t(LeftWindow()) == FLeft.size() && FTakenFirst == 0; }

bool TRuleEngine::RightWhole() const { return size_t(RightWindow()) == FRight.size() && RightTaken(); }

uint64_t TRuleEngine::ShapeKey(std::vector<uint32_t>& shape) const
{
    const int lw = LeftWindow(), rw = RightWindow();
    shape.clear();
    shape.push_back(FState);
    // Whether a side of the window is the whole tape is part of what a proof assumes.
    shape.push_back(uint32_t(FFacingRight) | uint32_t(lw) << 1 | uint32_t(rw) << 8 |
                    uint32_t(LeftWhole()) << 16 | uint32_t(RightWhole()) << 17);
    for (size_t i = FLeft.size() - size_t(lw); i < FLeft.size(); ++i)
        shape.push_back(FLeft[i].Block);
    for (size_t i = FRight.size() - size_t(rw); i < FRight.size(); ++i)
        shape.push_back(FRight[i].Block);
    uint64_t key = 0;
    for (const uint32_t part : shape)
        key = Mix(key + part);
    return key;
}

std::vector<int64_t> TRuleEngine::WindowCounts() const
{
    std::vector<int64_t> counts;
    for (size_t i = FLeft.size() - size_t(LeftWindow()); i < FLeft.size(); ++i)
        counts.push_back(FLeft[i].Count);
    for (size_t i = FRight.size() - size_t(RightWindow()); i < FRight.size(); ++i)
        counts.push_back(FRight[i].Count);
    return counts;
}

bool TRuleEngine::TryRules(int64_t limit)
{
    if (FStopWhenEndless && WalksAway())
        return true;
    std::vector<uint32_t> shape;
    const uint64_t key = ShapeKey(shape);
    std::vector<int64_t> counts = WindowCounts();
    const auto known = FRules.find(key);
    if (known != FRules.end())
        for (const TRule& rule : known->second)
            if (rule.Shape == shape && Use(rule, counts, limit))
                return true;

    if (FSeen.size() >= MaxShapes)
        FSeen.clear();
    TSeen& seen = FSeen[key];
    if (FMove >= seen.SkipUntil) {
        if (const TRule* rule = ProveFrom(seen, shape, key, counts))
            if (Use(*rule, counts, limit))
                return true;
    }
    TVisit& visit = seen.Last[size_t(seen.Next)];
    seen.Next = (seen.Next + 1) % Visits;
    visit.Move = FMove;
    visit.Generation = FGeneration;
    visit.Counts = std::move(counts);
    return false;
}

bool TRuleEngine::Use(const TRule& rule, const std::vector<int64_t>& counts, int64_t limit)
{
    // Blanks at a cut stand for cells not taken yet: endless only once the tape's end is taken.
    if (FStopWhenEndless && rule.Forever && !rule.Refuted && RightTaken() && Applications(rule, counts, INT64_MAX) > 0 &&
        ReportEndless(rule))
        return true;
    return Apply(rule, limit);
}

const TRuleEngine::TRule* TRuleEngine::ProveFrom(TSeen& seen, const std::vector<uint32_t>& shape, uint64_t key,
                                                 const std::vector<int64_t>& counts)
{
    std::array<std::pair<int, int>, Visits> order{}; // changed lengths, visit
    int candidates = 0;
    for (int i = 0; i < Visits; ++i) {
        const TVisit& visit = seen.Last[size_t(i)];
        // Equal lengths too: a rule that changes nothing is a cycle.
        if (visit.Move == 0 || visit.Generation != FGeneration || visit.Counts.size() != counts.size())
            continue;
        int changed = 0;
        for (size_t j = 0; j < counts.size(); ++j)
            changed += visit.Counts[j] != counts[j];
        // Of two visits with as many changes the later comes first.
        order[size_t(candidates++)] = {changed * Visits + (seen.Next - 1 - i + 2 * Visits) % Visits, i};
    }
    for (int c = 1; c < candidates; ++c) // a handful: insertion keeps it simple
        for (int d = c; d > 0 && order[size_t(d)] < order[size_t(d - 1)]; --d)
            std::swap(order[size_t(d)], order[size_t(d - 1)]);
    for (int c = 0; c < candidates; ++c) {
        const TVisit& visit = seen.Last[size_t(order[size_t(c)].second)];
        if (!ProofAffordable(FMove - visit.Move))
            break;
        TRule rule;
        if (!Prove(visit.Counts, FMove - visit.Move, rule))
            continue;
        ++FRulesProven;
        seen.Failures = 0;
        rule.Shape = shape;
        if (FRules.size() >= MaxRules)
            FRules.clear();
        std::vector<TRule>& rules = FRules[key];
        if (rules.size() >= RulesPerShape)
            rules.erase(rules.begin());
        if (FLog.size() < MaxLogged) {
            rule.Log = FLog.size();
            FLog.push_back({rule, 0});
        }
        rules.push_back(std::move(rule));
        return &rules.back();
    }
    if (candidates > 0) {
        seen.Failures = std::min(seen.Failures + 1, MaxBackoff);
        seen.SkipUntil = FMove + ((FMove - seen.Last[size_t(order[0].second)].Move) << seen.Failures);
    }
    return nullptr;
}

bool TRuleEngine::WalksAway()
{
    // Crossing a blank block in the state it came with, facing nothing but blanks: it does so for ever.
    if (FWalkRefuted || !FFacingRight || FRight.back().Count < Endless / 2 || !RightTaken())
        return false;
    const TMove& move = Find(FState, FRight.back().Block, TSide::Left);
    if (move.Exit != TExit::Right || move.State != FState)
        return false;
    // Checked as a shift by a block's length with nothing behind it that matters.
    const TShiftCertificate shift{move.Steps, FK, 0};
    if (!SyncForCheck()) {
        FWalkRefuted = true;
        return false;
    }
    if (!CheckShift(FMachine, shift)) {
        FWalkRefuted = true;
        PROOF_ASSERT(!"the walk over blanks is refuted by its second check");
        return false;
    }
    FEndless = msg::FormatAll(msg::EndlessWalk, {FMachine.StateName(FState), std::to_string(FSteps)});
    FEndlessProof = ShiftProofText(FMachine, shift);
    return true;
}

TRuleCertificate TRuleEngine::Certificate(const TRule& rule) const
{
    TRuleCertificate certificate;
    certificate.BlockLength = FK;
    certificate.State = rule.Shape[0];
    certificate.FacingRight = (rule.Shape[1] & 1) != 0;
    const size_t lw = (rule.Shape[1] >> 1) & 0x7F;
    const size_t runs = rule.Shape.size() - 2;
    for (size_t i = 0; i < runs; ++i) {
        const uint32_t block = rule.Shape[2 + i];
        TRuleCertificate::TRun run{{FBlockCells.begin() + size_t(block) * FK, FBlockCells.begin() + size_t(block + 1) * FK},
                                   rule.Constants[i], -1};
        if (rule.Constants[i] < 0) {
            run.Count = 0;
            run.Unknown = static_cast<int>(std::find(rule.Unknowns.begin(), rule.Unknowns.end(), int(i)) - rule.Unknowns.begin());
        }
        // The window keeps each side nearest last; the certificate nearest first.
        std::vector<TRuleCertificate::TRun>& side = i < lw ? certificate.Left : certificate.Right;
        side.insert(side.begin(), std::move(run));
    }
    certificate.LeftWhole = rule.LeftWhole;
    certificate.RightWhole = rule.RightWhole;
    certificate.Delta.assign(rule.Delta.begin(), rule.Delta.begin() + long(rule.Unknowns.size()));
    certificate.Values.assign(rule.Unknowns.size(), 0);
    certificate.Moves = rule.Moves;
    return certificate;
}

std::string TRuleEngine::RuleText(const TRule& rule) const
{
    const size_t unknowns = rule.Unknowns.size();
    TRuleSteps steps{rule.Steps.C, {rule.Steps.Coef.begin(), rule.Steps.Coef.begin() + long(unknowns)}};
    return RuleProofText(FMachine, Certificate(rule), steps, {rule.Least.begin(), rule.Least.begin() + long(unknowns)});
}

std::vector<TRuleEngine::TRuleUse> TRuleEngine::RulesUsed() const
{
    std::vector<TRuleUse> used;
    for (const TLogged& logged : FLog)
        used.push_back({RuleText(logged.Rule), logged.Applications});
    return used;
}

bool TRuleEngine::SyncForCheck()
{
    // The check reads the machine's cells; a tape too long to lay out as cells goes unreported, never unchecked.
    if (FLength > MaxCheckedCells || FHandedOver || FTrialWindow > 0)
        return false;
    Sync();
    return true;
}

bool TRuleEngine::ReportEndless(const TRule& rule)
{
    const std::vector<int64_t> counts = WindowCounts();
    TRuleCertificate certificate = Certificate(rule);
    for (size_t v = 0; v < rule.Unknowns.size(); ++v)
        certificate.Values[v] = counts[size_t(rule.Unknowns[v])];
    if (!SyncForCheck()) {
        rule.Refuted = true;
        return false;
    }
    if (!CheckRule(FMachine, certificate)) {
        rule.Refuted = true;
        PROOF_ASSERT(!"a rule found endless is refuted by its second check");
        return false;
    }
    TValues x{};
    Holds(rule, counts, x);
    FEndless = msg::FormatAll(msg::EndlessRule, {std::to_string(int64_t(StepsOf(rule, x, 1))), std::to_string(FSteps)});
    FEndlessProof = RuleText(rule);
    return true;
}
