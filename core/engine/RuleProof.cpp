// The proof of a rule: the block moves between two visits of a shape, replayed
// with the lengths that changed as unknowns.
//
// What the replay keeps true after every move (CheckProofState asserts it):
// - every unknown stands in exactly one run, and that run has at least one block
//   when each unknown is at its least value;
// - the endless blanks, if the window holds them, are the farthest run on the
//   right, and only there; a chain never crosses them, so no step count depends
//   on their length;
// - a side of the window is empty only if it is the whole tape: nothing is pushed
//   where it could join a run beyond the window.
// A rule records what else it assumed (whether each side was the whole tape,
// which unknown was the endless blanks, the least values), and TRuleEngine::Holds
// uses it only where all of that holds again. Every endless finding is then
// checked once more by EndlessCheck.cpp, which shares nothing with this file.
#include "RuleEngine.h"

#include "ProofAssert.h"

#include <algorithm>

namespace {

// Longer stretches between two visits of a shape are not worth a proof.
constexpr int64_t MaxProofMoves = 20000;
// Proofs that keep failing may replay at most this share of the block moves
// made, plus what rules have saved: a replayed move costs several block moves.
constexpr int64_t ProofShareDivisor = 8;
constexpr int64_t FirstProofMoves = 4096;
constexpr int64_t ProofMovesPerApplication = 256;

} // namespace

bool TRuleEngine::ProofAffordable(int64_t moves) const
{
    const int64_t blockMoves = FWork - FProofMoves;
    return FProofMoves + moves <= blockMoves / ProofShareDivisor + FirstProofMoves +
                                      std::min<int64_t>(FApplications, int64_t(1) << 40) * ProofMovesPerApplication;
}

bool TRuleEngine::Prove(const std::vector<int64_t>& before, int64_t moves, TRule& rule)
{
    if (moves <= 0 || moves > MaxProofMoves)
        return false;
    const int lw = LeftWindow(), rw = RightWindow();
    const std::vector<int64_t> now = WindowCounts();
    if (before.size() != now.size())
        return false;
    // Blanks at a cut stand for cells not taken yet, not for the tape's end: no proof may read them.
    if (size_t(rw) == FRight.size() && !RightTaken())
        return false;
    const bool leftWhole = LeftWhole();
    const bool rightWhole = RightWhole();
    rule.LeftWhole = leftWhole;
    rule.RightWhole = rightWhole;
    rule.Moves = moves;

    std::vector<TSymRun> left, right;
    std::vector<int> varOf(now.size(), -1);
    for (size_t i = 0; i < now.size(); ++i) {
        const TRun& run = i < size_t(lw) ? FLeft[FLeft.size() - size_t(lw) + i]
                                         : FRight[FRight.size() - size_t(rw) + (i - size_t(lw))];
        TCount count{run.Count, -1};
        if (before[i] != now[i]) {
            varOf[i] = static_cast<int>(rule.Unknowns.size());
            count = {0, varOf[i]};
            rule.Unknowns.push_back(static_cast<int>(i));
            rule.EndlessUnknown[size_t(varOf[i])] = run.Count >= Endless / 2;
        }
        (i < size_t(lw) ? left : right).push_back({run.Block, count});
    }
    const int unknowns = static_cast<int>(rule.Unknowns.size());
    for (int v = 0; v < unknowns; ++v)
        rule.Least[size_t(v)] = 1;

    TAffine leftBlocks; // blocks left of the head, from where the rule starts
    uint32_t state = FState;
    bool facingRight = FFacingRight;
    const auto add = [](TAffine& sum, TCount count, int64_t times) {
        sum.C += count.C * times;
        if (count.Var >= 0)
            sum.Coef[size_t(count.Var)] += times;
    };
    const auto endless = [&](TCount count) {
        return count.Var >= 0 ? rule.EndlessUnknown[size_t(count.Var)] : count.C >= Endless / 2;
    };
    const auto reach = [&](TCount blocksBefore, int64_t highest) {
        TAffine cell = leftBlocks;
        add(cell, blocksBefore, 1);
        cell.C *= FK;
        for (int64_t& c : cell.Coef)
            c *= FK;
        cell.C += highest;
        rule.Reached.push_back(cell);
    };
    // An unknown length only ever loses one at a time and must stay a run.
    const auto takeOne = [&](std::vector<TSymRun>& runs) {
        TCount& count = runs.back().Count;
        --count.C;
        if (count.Var >= 0)
            rule.Least[size_t(count.Var)] = std::max(rule.Least[size_t(count.Var)], 1 - count.C);
        else if (count.C == 0)
            runs.pop_back();
    };
    // Runs beyond a cut window are unknown, so nothing may land where it could join one.
    const auto push = [&](std::vector<TSymRun>& runs, bool whole, uint32_t block, TCount count) {
        if (!runs.empty() && runs.back().Block == block) {
            TCount& top = runs.back().Count;
            if (top.Var >= 0 && count.Var >= 0)
                return false;
            top = {top.C + count.C, std::max(top.Var, count.Var)};
            return true;
        }
        if (runs.empty() && !whole)
            return false;
        PROOF_ASSERT(!runs.empty() || whole);
        runs.push_back({block, count});
        return true;
    };

    for (int64_t m = 0; m < moves; ++m) {
        ++FProofMoves;
        ++FWork;
        std::vector<TSymRun>& from = facingRight ? right : left;
        if (from.empty())
            return false;
        const TSymRun top = from.back();
        const TMove move = Find(state, top.Block, facingRight ? TSide::Left : TSide::Right);
        if (move.Exit == TExit::Stepwise)
            return false;
        const bool chain = move.State == state && (move.Exit == TExit::Right) == facingRight;
        const TCount count = chain ? top.Count : TCount{1, -1};
        if (chain && endless(count))
            return false;
        add(rule.Steps, count, move.Steps);
        if (facingRight) {
            reach(move.Exit == TExit::Right ? TCount{count.C - 1, count.Var} : TCount{}, move.Highest);
            chain ? right.pop_back() : takeOne(right);
            if (move.Exit == TExit::Right) {
                if (!push(left, leftWhole, move.Block, count))
                    return false;
                add(leftBlocks, count, 1);
            } else {
                if (!push(right, rightWhole, move.Block, {1, -1}))
                    return false;
                facingRight = false;
            }
        } else {
            reach({-1, -1}, move.Highest);
            chain ? left.pop_back() : takeOne(left);
            if (move.Exit == TExit::Left) {
                add(leftBlocks, count, -1);
                if (!push(right, rightWhole, move.Block, count))
                    return false;
            } else {
                if (!push(left, leftWhole, move.Block, {1, -1}))
                    return false;
                facingRight = true;
            }
        }
        state = move.State;
        rule.LastInstruction = move.Last;
        // Facing an empty left side is the left edge, or a run the window does not know.
        if (!facingRight && left.empty())
            return false;
        if (proof::Checking())
            CheckProofState(left, right, rule);
    }

    if (state != FState || facingRight != FFacingRight || left.size() != size_t(lw) || right.size() != size_t(rw))
        return false;
    rule.Forever = true;
    for (size_t i = 0; i < now.size(); ++i) {
        const TSymRun& end = i < size_t(lw) ? left[i] : right[i - size_t(lw)];
        const TRun& start = i < size_t(lw) ? FLeft[FLeft.size() - size_t(lw) + i]
                                           : FRight[FRight.size() - size_t(rw) + (i - size_t(lw))];
        if (end.Block != start.Block || end.Count.Var != varOf[i])
            return false;
        if (varOf[i] < 0) {
            if (end.Count.C != start.Count)
                return false;
            rule.Constants.push_back(start.Count);
            continue;
        }
        rule.Constants.push_back(-1);
        const auto v = size_t(varOf[i]);
        rule.Delta[v] = end.Count.C;
        if (end.Count.C < 0 && !rule.EndlessUnknown[v])
            rule.Forever = false;
        if (i < size_t(lw))
            rule.LeftShift += end.Count.C;
    }
    std::sort(rule.Reached.begin(), rule.Reached.end(), [](const TAffine& a, const TAffine& b) {
        return a.Coef != b.Coef ? a.Coef < b.Coef : a.C > b.C;
    });
    // Of cells with the same unknowns only the farthest matters.
    rule.Reached.erase(std::unique(rule.Reached.begin(), rule.Reached.end(),
                                   [](const TAffine& a, const TAffine& b) { return a.Coef == b.Coef; }),
                       rule.Reached.end());
    return true;
}

void TRuleEngine::CheckProofState(const std::vector<TSymRun>& left, const std::vector<TSymRun>& right, const TRule& rule) const
{
    std::array<int, MaxUnknowns> runsOf{};
    const auto check = [&](const std::vector<TSymRun>& runs, bool rightSide) {
        for (size_t r = 0; r < runs.size(); ++r) {
            const TCount count = runs[r].Count;
            const bool endless = count.Var >= 0 ? rule.EndlessUnknown[size_t(count.Var)] : count.C >= Endless / 2;
            PROOF_ASSERT(!endless || (rightSide && r == 0 && rule.RightWhole));
            if (count.Var < 0) {
                PROOF_ASSERT(count.C >= 1);
                continue;
            }
            ++runsOf[size_t(count.Var)];
            PROOF_ASSERT(rule.Least[size_t(count.Var)] + count.C >= 1);
        }
    };
    check(left, false);
    check(right, true);
    for (size_t v = 0; v < rule.Unknowns.size(); ++v)
        PROOF_ASSERT(runsOf[v] == 1);
    PROOF_ASSERT(!left.empty() || rule.LeftWhole);
}
