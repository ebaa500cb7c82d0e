// Engines: proves a machine endless by a set of configurations it never leaves (ClosedSet.h).
//
// The set is TClosedSetCertificate's: wall cells that stay, then cells of the
// symbols S. The search keeps it an over-approximation of every configuration
// reached from the machine's own: a head beyond the wall that moves right may
// meet any symbol of S or a blank, one that moves left any symbol of S or the
// wall's last cell. A symbol written that S lacks is added and the search
// starts again, so S only grows, and a halting step, a changed wall cell or a
// step off the tape in any configuration of the set gives up: the set might
// then hold a configuration that halts, even if the machine never reaches it.
#include "ClosedSet.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Wall lengths tried, from none up.
constexpr int64_t MaxWall = 16;

class TSearch {
public:
    TSearch(const TFastMachine& machine, int64_t wall, int64_t& budget) : FMachine(machine), FBudget(budget)
    {
        for (int64_t c = 0; c < wall; ++c)
            FWall.push_back(Cell(c));
    }

    bool Run(TClosedSetCertificate& set)
    {
        SymbolsOfTape();
        for (;;) {
            const TOutcome outcome = Explore();
            if (outcome == TOutcome::Fails)
                return false;
            if (outcome == TOutcome::Closed)
                break;
        }
        set.Wall = FWall;
        set.Symbols.assign(FSymbols.begin(), FSymbols.end());
        for (const auto& [cell, state] : FOnWall)
            set.OnWall.push_back({cell, state});
        for (const auto& [state, read] : FBeyond)
            set.Beyond.push_back({state, read});
        return true;
    }

private:
    enum class TOutcome { Closed, Grown, Fails };

    const TFastMachine& FMachine;
    int64_t& FBudget;
    std::vector<uint32_t> FWall;
    std::set<uint32_t> FSymbols; // S; the blank in it allows blanks between other cells
    std::set<std::pair<int64_t, uint32_t>> FOnWall;  // (cell, state)
    std::set<std::pair<uint32_t, uint32_t>> FBeyond; // (state, symbol read)
    std::vector<std::pair<int64_t, uint32_t>> FWork; // cell (-1: beyond the wall) and state, or state and symbol

    uint32_t Cell(int64_t c) const { return uint64_t(c) < FMachine.TapeSize() ? FMachine.Symbol(size_t(c)) : 0; }
    int64_t WallLength() const { return int64_t(FWall.size()); }
    bool Holes() const { return FSymbols.count(0) > 0; }

    // S from the cells beyond the wall as they are now.
    void SymbolsOfTape()
    {
        const int64_t head = FMachine.Position();
        bool blankSeen = false;
        for (int64_t c = WallLength(); c < std::max<int64_t>(int64_t(FMachine.TapeSize()), head + 1); ++c) {
            const uint32_t symbol = Cell(c);
            if (symbol == 0) {
                if (c < head)
                    FSymbols.insert(0);
                blankSeen = true;
                continue;
            }
            FSymbols.insert(symbol);
            if (blankSeen)
                FSymbols.insert(0);
        }
    }

    void OnWall(int64_t cell, uint32_t state)
    {
        if (FOnWall.insert({cell, state}).second)
            FWork.push_back({cell, state});
    }
    void Beyond(uint32_t state, uint32_t read)
    {
        if (FBeyond.insert({state, read}).second)
            FWork.push_back({-1 - int64_t(state), read});
    }
    void BeyondAny(uint32_t state, bool blank)
    {
        for (const uint32_t symbol : FSymbols)
            Beyond(state, symbol);
        if (blank)
            Beyond(state, 0);
    }

    TOutcome Explore()
    {
        FOnWall.clear();
        FBeyond.clear();
        FWork.clear();
        const int64_t head = FMachine.Position();
        if (head < WallLength())
            OnWall(head, FMachine.StateId());
        else
            Beyond(FMachine.StateId(), Cell(head));
        while (!FWork.empty()) {
            if (--FBudget < 0)
                return TOutcome::Fails;
            const auto [first, second] = FWork.back();
            FWork.pop_back();
            const TOutcome outcome = first >= 0 ? StepOnWall(first, second) : StepBeyond(uint32_t(-1 - first), second);
            if (outcome != TOutcome::Closed)
                return outcome;
        }
        return TOutcome::Closed;
    }

    TOutcome StepOnWall(int64_t cell, uint32_t state)
    {
        const uint32_t read = FWall[size_t(cell)];
        const TFastMachine::TAction action = FMachine.Lookup(state, read);
        if (action.Next == TFastMachine::None || action.Write != read)
            return TOutcome::Fails;
        if (action.Move < 0) {
            if (cell == 0)
                return TOutcome::Fails;
            OnWall(cell - 1, action.Next);
        } else if (cell + 1 < WallLength()) {
            OnWall(cell + 1, action.Next);
        } else {
            BeyondAny(action.Next, true);
        }
        return TOutcome::Closed;
    }

    TOutcome StepBeyond(uint32_t state, uint32_t read)
    {
        const TFastMachine::TAction action = FMachine.Lookup(state, read);
        if (action.Next == TFastMachine::None)
            return TOutcome::Fails;
        // Right of a blank that is no hole, everything is blank: writing a blank there and going left keeps it so.
        const bool blankRest = read == 0 && !Holes();
        if (FSymbols.count(action.Write) == 0 && !(action.Write == 0 && blankRest && action.Move < 0)) {
            FSymbols.insert(action.Write);
            return TOutcome::Grown;
        }
        if (action.Move > 0) {
            if (blankRest)
                Beyond(action.Next, 0);
            else
                BeyondAny(action.Next, true);
            return TOutcome::Closed;
        }
        if (WallLength() == 0)
            return TOutcome::Fails; // it may stand on the tape's first cell
        OnWall(WallLength() - 1, action.Next);
        BeyondAny(action.Next, false);
        return TOutcome::Closed;
    }
};

} // namespace

bool FindClosedSet(const TFastMachine& machine, int64_t budget, TClosedSetCertificate& set)
{
    if (machine.Halted())
        return false;
    const int64_t walls = std::min<int64_t>(MaxWall, int64_t(machine.TapeSize()));
    for (int64_t wall = 0; wall <= walls && budget > 0; ++wall) {
        TClosedSetCertificate found;
        if (TSearch(machine, wall, budget).Run(found)) {
            set = std::move(found);
            return true;
        }
    }
    return false;
}
