// Engines: the second check of every proof that a machine never halts (EndlessCheck.h).
// Read on its own: it knows the program's table and the tape's cells, nothing of the engines.
#include "EndlessCheck.h"

#include <algorithm>

namespace {

// A block left after more steps than this is not trusted to leave at all.
constexpr int64_t MaxBlockSteps = int64_t(1) << 16;

uint32_t CellAt(const TFastMachine& machine, int64_t cell)
{
    return cell >= 0 && uint64_t(cell) < machine.TapeSize() ? machine.Symbol(size_t(cell)) : 0;
}

bool BlankFrom(const TFastMachine& machine, int64_t cell)
{
    for (int64_t c = std::max<int64_t>(cell, 0); uint64_t(c) < machine.TapeSize(); ++c)
        if (machine.Symbol(size_t(c)) != 0)
            return false;
    return true;
}

// A stretch of tape from cell First with the head on it, stepped on its own.
struct TStretch {
    std::vector<uint32_t> Cells;
    int64_t First = 0, Head = 0, Low = 0, High = 0;
    uint32_t State = 0;

    TStretch(const TFastMachine& machine, int64_t first, int64_t end) : First(first)
    {
        for (int64_t c = first; c < end; ++c)
            Cells.push_back(CellAt(machine, c));
        Head = Low = High = machine.Position();
        State = machine.StateId();
    }
    // False if the machine halts or reads outside the stretch.
    bool Step(const TFastMachine& machine, int64_t steps)
    {
        for (int64_t i = 0; i < steps; ++i) {
            if (Head < First || Head >= First + int64_t(Cells.size()))
                return false;
            uint32_t& cell = Cells[size_t(Head - First)];
            const TFastMachine::TAction action = machine.Lookup(State, cell);
            if (action.Next == TFastMachine::None)
                return false;
            cell = action.Write;
            State = action.Next;
            Head += action.Move;
            Low = std::min(Low, Head);
            High = std::max(High, Head);
        }
        return true;
    }
    uint32_t At(int64_t cell) const { return Cells[size_t(cell - First)]; }
};

// A run of the rule's window while it is replayed; Rest: the blank rest of the tape.
struct TRun {
    std::vector<uint32_t> Cells;
    int64_t Count = 0;
    int Unknown = -1;
    bool Rest = false;
    bool operator==(const TRun&) const = default;
};

// What a block does entered from one side in a state: its cells after, the state it leaves in, the side.
struct TBlockMove {
    std::vector<uint32_t> Cells;
    uint32_t State = 0;
    bool ExitRight = false;
};

bool MoveBlock(const TFastMachine& machine, std::vector<uint32_t> cells, uint32_t state, bool fromLeft, TBlockMove& move)
{
    const auto k = int64_t(cells.size());
    int64_t at = fromLeft ? 0 : k - 1;
    for (int64_t i = 0; i < MaxBlockSteps; ++i) {
        const TFastMachine::TAction action = machine.Lookup(state, cells[size_t(at)]);
        if (action.Next == TFastMachine::None)
            return false;
        cells[size_t(at)] = action.Write;
        state = action.Next;
        at += action.Move;
        if (at < 0 || at >= k) {
            move = {std::move(cells), state, at >= k};
            return true;
        }
    }
    return false;
}

// Whether count blocks of cells lie on the tape from cell from on, rightwards or leftwards.
bool OnTape(const TFastMachine& machine, const std::vector<uint32_t>& cells, int64_t count, int64_t from, bool rightwards)
{
    const auto k = int64_t(cells.size());
    const bool blank = std::all_of(cells.begin(), cells.end(), [](uint32_t c) { return c == 0; });
    for (int64_t b = 0; b < count; ++b) {
        const int64_t first = rightwards ? from + b * k : from - (b + 1) * k;
        if (first < 0)
            return false;
        if (rightwards && uint64_t(first) >= machine.TapeSize())
            return blank; // all blank from here on
        for (int64_t i = 0; i < k; ++i)
            if (CellAt(machine, first + i) != cells[size_t(i)])
                return false;
    }
    return true;
}

bool Push(std::vector<TRun>& side, bool whole, TRun run)
{
    if (!side.empty() && side.back().Cells == run.Cells) {
        TRun& near = side.back();
        if (near.Rest)
            return run.Unknown < 0; // blanks join the blank rest; an unknown would vanish there
        if (near.Unknown >= 0 && run.Unknown >= 0)
            return false;
        near.Count += run.Count;
        near.Unknown = std::max(near.Unknown, run.Unknown);
        return true;
    }
    if (side.empty() && !whole)
        return false; // it could join a run the window does not show
    side.push_back(std::move(run));
    return true;
}

} // namespace

bool CheckCycle(const TFastMachine& machine, TCycleCertificate& cycle)
{
    const int64_t head = machine.Position(), period = cycle.Period;
    if (machine.Halted() || head < 0 || period < 1)
        return false;
    const TStretch before(machine, std::max<int64_t>(0, head - period), head + period + 1);
    TStretch after = before;
    if (!after.Step(machine, period))
        return false;
    cycle.Low = after.Low;
    cycle.High = after.High;
    return after.Head == head && after.State == before.State && after.Cells == before.Cells;
}

bool CheckShift(const TFastMachine& machine, const TShiftCertificate& shift)
{
    const int64_t head = machine.Position(), behind = shift.Behind;
    if (machine.Halted() || shift.Period < 1 || shift.Shift < 1 || behind < 0 || head - behind < 0 || !BlankFrom(machine, head))
        return false;
    TStretch run(machine, head - behind, head + shift.Period + 1);
    if (!run.Step(machine, shift.Period) || run.Head != head + shift.Shift || run.State != machine.StateId())
        return false;
    for (int64_t c = head - behind; c < head; ++c)
        if (run.At(c + shift.Shift) != CellAt(machine, c))
            return false;
    for (int64_t c = run.Head; c < run.First + int64_t(run.Cells.size()); ++c)
        if (run.At(c) != 0)
            return false;
    return true;
}

bool CheckRule(const TFastMachine& machine, const TRuleCertificate& rule)
{
    const auto k = int64_t(rule.BlockLength);
    const size_t unknowns = rule.Values.size();
    if (machine.Halted() || k < 1 || rule.Moves < 1 || machine.StateId() != rule.State || rule.Delta.size() != unknowns)
        return false;
    if (rule.RightWhole && rule.Right.empty())
        return false;

    // The window's runs, nearest last, checked against the tape.
    const int64_t boundary = rule.FacingRight ? machine.Position() : machine.Position() + 1;
    std::vector<TRun> left, right;
    const auto take = [&](const std::vector<TRuleCertificate::TRun>& runs, std::vector<TRun>& side, bool rightwards) {
        int64_t at = boundary;
        for (size_t i = 0; i < runs.size(); ++i) {
            const TRuleCertificate::TRun& run = runs[i];
            if (int64_t(run.Cells.size()) != k || run.Unknown >= int(unknowns))
                return false;
            const bool rest = rightwards && rule.RightWhole && i + 1 == runs.size();
            const int64_t count = run.Count + (run.Unknown >= 0 ? rule.Values[size_t(run.Unknown)] : 0);
            if (rest) {
                if (std::any_of(run.Cells.begin(), run.Cells.end(), [](uint32_t c) { return c != 0; }) || !BlankFrom(machine, at))
                    return false;
                side.insert(side.begin(), TRun{run.Cells, 0, -1, true});
                break; // nothing comes after the rest of the tape
            }
            // A run longer than the tape cannot lie on it, and its cells are not counted past the largest number.
            if (count < 1 || count > int64_t(machine.TapeSize()) || !OnTape(machine, run.Cells, count, at, rightwards))
                return false;
            at += rightwards ? count * k : -count * k;
            side.insert(side.begin(), TRun{run.Cells, run.Count, run.Unknown, false});
        }
        return rightwards || !rule.LeftWhole || at == 0;
    };
    if (!take(rule.Left, left, false) || !take(rule.Right, right, true))
        return false;

    // One application replayed with the unknowns as unknowns: an unknown's run must not run out.
    const std::vector<TRun> startLeft = left, startRight = right;
    std::vector<int64_t> least(unknowns, 1);
    for (const std::vector<TRun>* side : {&left, &right})
        for (const TRun& run : *side)
            if (run.Unknown >= 0)
                least[size_t(run.Unknown)] = std::max(least[size_t(run.Unknown)], 1 - run.Count);
    uint32_t state = rule.State;
    bool facingRight = rule.FacingRight;
    for (int64_t m = 0; m < rule.Moves; ++m) {
        std::vector<TRun>& from = facingRight ? right : left;
        std::vector<TRun>& other = facingRight ? left : right;
        if (from.empty())
            return false;
        TBlockMove move;
        if (!MoveBlock(machine, from.back().Cells, state, facingRight, move))
            return false;
        const bool passes = move.ExitRight == facingRight;
        if (passes && move.State == state) {
            // Every block of the run does the same: the head crosses all of it.
            TRun run = from.back();
            if (run.Rest)
                return false;
            from.pop_back();
            run.Cells = move.Cells;
            if (!Push(other, facingRight ? rule.LeftWhole : rule.RightWhole, std::move(run)))
                return false;
        } else {
            TRun& near = from.back();
            if (!near.Rest) {
                --near.Count;
                if (near.Unknown >= 0)
                    least[size_t(near.Unknown)] = std::max(least[size_t(near.Unknown)], 1 - near.Count);
                else if (near.Count == 0)
                    from.pop_back();
            }
            TRun block{move.Cells, 1, -1, false};
            const bool ok = passes ? Push(other, facingRight ? rule.LeftWhole : rule.RightWhole, std::move(block))
                                   : Push(from, facingRight ? rule.RightWhole : rule.LeftWhole, std::move(block));
            if (!ok)
                return false;
            if (!passes)
                facingRight = !facingRight;
        }
        state = move.State;
    }

    if (state != rule.State || facingRight != rule.FacingRight || left.size() != startLeft.size() ||
        right.size() != startRight.size())
        return false;
    std::vector<bool> used(unknowns, false);
    const auto same = [&](const std::vector<TRun>& end, const std::vector<TRun>& start) {
        for (size_t i = 0; i < end.size(); ++i) {
            TRun expected = start[i];
            if (expected.Unknown >= 0) {
                expected.Count += rule.Delta[size_t(expected.Unknown)];
                used[size_t(expected.Unknown)] = true;
            }
            if (!(end[i] == expected))
                return false;
        }
        return true;
    };
    if (!same(left, startLeft) || !same(right, startRight))
        return false;
    // Lengths that never shrink stay at their least values or above for ever.
    for (size_t u = 0; u < unknowns; ++u)
        if (used[u] && (rule.Delta[u] < 0 || rule.Values[u] < least[u]))
            return false;
    return true;
}

bool CheckClosedSet(const TFastMachine& machine, const TClosedSetCertificate& set)
{
    const auto wall = int64_t(set.Wall.size());
    const auto inSet = [&](uint32_t symbol) { return std::find(set.Symbols.begin(), set.Symbols.end(), symbol) != set.Symbols.end(); };
    const auto onWall = [&](int64_t cell, uint32_t state) {
        return std::find(set.OnWall.begin(), set.OnWall.end(), TClosedSetCertificate::TOnWall{cell, state}) != set.OnWall.end();
    };
    const auto beyond = [&](uint32_t state, uint32_t read) {
        return std::find(set.Beyond.begin(), set.Beyond.end(), TClosedSetCertificate::TBeyond{state, read}) != set.Beyond.end();
    };
    const bool holes = inSet(0); // blanks may stand between other cells
    // Beyond the wall, a head may read any symbol of the set, and a blank.
    const auto readsAnything = [&](uint32_t state) {
        return beyond(state, 0) && std::all_of(set.Symbols.begin(), set.Symbols.end(), [&](uint32_t s) { return beyond(state, s); });
    };

    // The machine stands in the set.
    const int64_t head = machine.Position();
    if (machine.Halted() || head < 0)
        return false;
    bool blankSeen = false;
    const int64_t end = std::max({int64_t(machine.TapeSize()), head + 1, wall});
    for (int64_t c = 0; c < end; ++c) {
        const uint32_t symbol = CellAt(machine, c);
        if (c < wall) {
            if (symbol != set.Wall[size_t(c)])
                return false;
        } else if (symbol == 0) {
            if (c < head && !holes)
                return false;
            blankSeen = true;
        } else if (!inSet(symbol) || (blankSeen && !holes)) {
            return false;
        }
    }
    if (head < wall ? !onWall(head, machine.StateId()) : !beyond(machine.StateId(), CellAt(machine, head)))
        return false;

    // Every step from the set is defined and leads back into it.
    for (const TClosedSetCertificate::TOnWall& at : set.OnWall) {
        if (at.Cell < 0 || at.Cell >= wall)
            return false;
        const uint32_t cell = set.Wall[size_t(at.Cell)];
        const TFastMachine::TAction action = machine.Lookup(at.State, cell);
        if (action.Next == TFastMachine::None || action.Write != cell)
            return false;
        if (action.Move < 0 ? at.Cell == 0 || !onWall(at.Cell - 1, action.Next)
                            : at.Cell + 1 < wall ? !onWall(at.Cell + 1, action.Next) : !readsAnything(action.Next))
            return false;
    }
    for (const TClosedSetCertificate::TBeyond& at : set.Beyond) {
        const TFastMachine::TAction action = machine.Lookup(at.State, at.Read);
        if (action.Next == TFastMachine::None)
            return false;
        // A blank read where blanks are no holes: every cell right of it is blank too.
        const bool blankRest = at.Read == 0 && !holes;
        if (!inSet(action.Write) && !(action.Write == 0 && blankRest && action.Move < 0))
            return false;
        if (action.Move > 0) {
            if (blankRest ? !beyond(action.Next, 0) : !readsAnything(action.Next))
                return false;
            continue;
        }
        // Left: onto the wall's last cell, or onto a cell beyond the wall, which holds a symbol of the set.
        if (wall == 0 || !onWall(wall - 1, action.Next))
            return false;
        if (!std::all_of(set.Symbols.begin(), set.Symbols.end(), [&](uint32_t s) { return beyond(action.Next, s); }))
            return false;
    }
    return true;
}
