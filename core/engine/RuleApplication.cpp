// Engines: how often a proven rule applies where the tape stands, and what applying it that often does:
// the steps, the farthest cell and the new counts, from one set of sums.
#include "RuleEngine.h"

#include "ProofAssert.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Lengths and changes beyond these are left to the block moves, so the sums below stay exact in 128 bits.
constexpr int64_t Huge = int64_t(1) << 40;

using TWide = __int128;

} // namespace

bool TRuleEngine::Holds(const TRule& rule, const std::vector<int64_t>& counts, TValues& x) const
{
    if (rule.LeftWhole != LeftWhole() || rule.RightWhole != RightWhole())
        return false;
    for (size_t i = 0; i < counts.size(); ++i)
        if (rule.Constants[i] >= 0 && rule.Constants[i] != counts[i])
            return false;
    for (size_t v = 0; v < rule.Unknowns.size(); ++v) {
        x[v] = counts[size_t(rule.Unknowns[v])];
        if (x[v] < rule.Least[v] || (x[v] >= Endless / 2) != rule.EndlessUnknown[v])
            return false;
        if (std::abs(rule.Delta[v]) > Huge || std::abs(rule.Steps.Coef[v]) > Huge || (rule.Steps.Coef[v] != 0 && x[v] > Huge))
            return false;
    }
    return true;
}

TWide TRuleEngine::StepsOf(const TRule& rule, const TValues& x, int64_t n) const
{
    // n·S(x) + (Coef·Delta)·n(n-1)/2; beyond what any step count can be, a bound is enough.
    TWide first = rule.Steps.C, growth = 0;
    for (size_t v = 0; v < rule.Unknowns.size(); ++v) {
        first += TWide(rule.Steps.Coef[v]) * x[v];
        growth += TWide(rule.Steps.Coef[v]) * rule.Delta[v];
    }
    const long double estimate = (long double)n * (long double)first + (long double)growth * n * (n - 1) / 2;
    if (estimate > 4.0L * (long double)INT64_MAX)
        return TWide(1) << 100;
    return TWide(n) * first + growth * (TWide(n) * (n - 1) / 2);
}

TWide TRuleEngine::FarthestOf(const TRule& rule, const TValues& x, int64_t n) const
{
    // Each cell moves by the same amount per application, so the first or the last application reaches it farthest.
    TWide farthest = -1;
    for (const TAffine& cell : rule.Reached) {
        TWide first = TWide(FLeftBlocks) * FK + cell.C, slope = TWide(rule.LeftShift) * FK;
        for (size_t v = 0; v < rule.Unknowns.size(); ++v) {
            first += TWide(cell.Coef[v]) * x[v];
            slope += TWide(cell.Coef[v]) * rule.Delta[v];
        }
        if (first < 0)
            return TWide(1) << 100; // left of the tape: the proof cannot have gone there
        farthest = std::max({farthest, first, first + slope * (n - 1)});
    }
    return farthest;
}

int64_t TRuleEngine::Applications(const TRule& rule, const std::vector<int64_t>& counts, int64_t limit) const
{
    TValues x{};
    if (!Holds(rule, counts, x))
        return 0;
    int64_t most = limit - FSteps; // each application makes a step at least
    for (size_t v = 0; v < rule.Unknowns.size(); ++v)
        if (rule.Delta[v] < 0)
            most = std::min(most, (x[v] - rule.Least[v]) / -rule.Delta[v] + 1);
    const TWide lastCell = TWide(FMaxBlock) * FK - 1, left = TWide(limit) - FSteps;
    const auto fits = [&](int64_t n) { return StepsOf(rule, x, n) <= left && FarthestOf(rule, x, n) <= lastCell; };
    int64_t low = 0, high = std::max<int64_t>(most, 0);
    while (low < high) {
        const int64_t mid = low + (high - low) / 2 + (high - low) % 2; // rounds up without overflow
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

bool TRuleEngine::Apply(const TRule& rule, int64_t limit)
{
    const std::vector<int64_t> counts = WindowCounts();
    const int64_t n = Applications(rule, counts, limit);
    // Once is what the block moves do anyway, and they keep the visits since comparable.
    if (n < 2)
        return false;
    TValues x{};
    Holds(rule, counts, x);
    const size_t lw = size_t(LeftWindow()), rw = size_t(RightWindow());
    const TWide steps = StepsOf(rule, x, n), farthest = FarthestOf(rule, x, n);
    for (size_t v = 0; v < rule.Unknowns.size(); ++v) {
        // A chain over the endless blanks never ends, so no step count may depend on them.
        PROOF_ASSERT(!rule.EndlessUnknown[v] || rule.Steps.Coef[v] == 0);
        const auto i = size_t(rule.Unknowns[v]);
        (i < lw ? FLeft[FLeft.size() - lw + i] : FRight[FRight.size() - rw + (i - lw)]).Count = x[v] + n * rule.Delta[v];
    }
    FSteps += static_cast<int64_t>(steps);
    FLeftBlocks += n * rule.LeftShift;
    Reach(static_cast<int64_t>(farthest));
    FResult.LastInstruction = rule.LastInstruction;
    FApplications += n;
    if (rule.Log < FLog.size())
        FLog[rule.Log].Applications += n;
    ++FWork;
    ++FEdits;
    ++FGeneration; // the moves counted since a shape was seen no longer match what happened
    return true;
}
