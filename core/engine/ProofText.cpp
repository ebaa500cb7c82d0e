// Engines: what a proof that a machine never halts shows (ProofText.h).
#include "ProofText.h"

#include "Messages.h"

#include <algorithm>

namespace {

// Longer stretches of cells are cut in the text; the check has read them all.
constexpr int64_t MaxShownCells = 40;

// Names made of one character run together, as in [0110]; a single longer name among the cells
// puts blanks between all of them, as in [a b1 a], so the reader can tell where each name ends.
std::string CellsText(const TFastMachine& machine, const std::vector<uint32_t>& cells)
{
    const bool shortNames = std::all_of(cells.begin(), cells.end(), [&](uint32_t c) { return machine.SymbolName(c).size() == 1; });
    std::string text = "[";
    for (size_t i = 0; i < cells.size() && int64_t(i) < MaxShownCells; ++i) {
        if (i > 0 && !shortNames)
            text += ' ';
        text += machine.SymbolName(cells[i]);
    }
    // The number given is that of all the cells, not of those left out.
    if (int64_t(cells.size()) > MaxShownCells)
        text += msg::Format(msg::ProofMoreCells, std::to_string(cells.size()));
    return text + "]";
}

// Reads cells from up to but not including to. Positions left of cell 0 are skipped, so the result
// can be shorter than to - from.
std::vector<uint32_t> TapeCells(const TFastMachine& machine, int64_t from, int64_t to)
{
    std::vector<uint32_t> cells;
    // The machine stores only part of the tape; a cell past its end counts as symbol 0 instead of
    // being read out of bounds.
    for (int64_t c = std::max<int64_t>(from, 0); c < to; ++c)
        cells.push_back(uint64_t(c) < machine.TapeSize() ? machine.Symbol(size_t(c)) : 0);
    return cells;
}

std::string UnknownName(size_t unknown)
{
    static const char* names[] = {"n", "m", "p", "q", "r", "s", "t", "u", "v", "w"};
    // The eleventh unknown, index 10, becomes "n10", which cannot clash with the plain "n" of the
    // first.
    return unknown < std::size(names) ? names[unknown] : "n" + std::to_string(unknown);
}

using TNames = std::vector<std::string>;

// c + x, as "x", "x+2", "x-1" or "3".
std::string CountText(int64_t constant, int unknown, const TNames& names)
{
    if (unknown < 0)
        return std::to_string(constant);
    const std::string& name = names[size_t(unknown)];
    // A negative constant brings its own minus sign from to_string, so only the plus is added
    // here.
    return constant == 0 ? name : name + (constant > 0 ? "+" : "") + std::to_string(constant);
}

// One run as [cells]^count. With rest set the run is the endless end of the tape, and its count
// and delta are ignored.
std::string RunText(const TFastMachine& machine, const TRuleCertificate::TRun& run, bool rest, int64_t delta,
                    const TNames& names)
{
    const std::string cells = CellsText(machine, run.Cells);
    if (rest)
        return cells + "^" + msg::ProofEndless;
    // For a run with an unknown, Count is an offset to it, and delta is what one application adds;
    // a fixed run keeps its count.
    const int64_t constant = run.Count + (run.Unknown >= 0 ? delta : 0);
    if (run.Unknown < 0 && constant == 1)
        return cells;
    const std::string count = CountText(constant, run.Unknown, names);
    // Only a sum needs parentheses: [01]^(n+2), but [01]^n and [01]^3.
    return cells + "^" + (run.Unknown >= 0 && constant != 0 ? "(" + count + ")" : count);
}

std::string ConfigurationText(const TFastMachine& machine, const TRuleCertificate& rule, bool after, const TNames& names)
{
    // A fixed run has Unknown -1, which must not be used as an index into Delta.
    const auto delta = [&](const TRuleCertificate::TRun& run) {
        return after && run.Unknown >= 0 ? rule.Delta[size_t(run.Unknown)] : 0;
    };
    std::string text;
    // Left holds the run nearest the head first, so it is read backwards to give the order on the
    // tape; Right already runs outwards from the head.
    for (auto run = rule.Left.rbegin(); run != rule.Left.rend(); ++run)
        text += RunText(machine, *run, false, delta(*run), names) + ' ';
    const std::string& state = machine.StateName(rule.State);
    text += rule.FacingRight ? state + ">" : "<" + state;
    // Only the last run on the right can be the endless rest, and only if the window reaches the
    // end of the tape.
    for (size_t i = 0; i < rule.Right.size(); ++i)
        text += ' ' + RunText(machine, rule.Right[i], rule.RightWhole && i + 1 == rule.Right.size(), delta(rule.Right[i]), names);
    return text;
}

} // namespace

std::string CycleProofText(const TFastMachine& machine, const TCycleCertificate& cycle)
{
    // High is the last cell of the range itself, while TapeCells stops before its end, hence the +
    // 1.
    return msg::FormatAll(msg::ProofCycle, {machine.State(), std::to_string(machine.Position()), std::to_string(cycle.Low),
                                            std::to_string(cycle.High),
                                            CellsText(machine, TapeCells(machine, cycle.Low, cycle.High + 1)),
                                            std::to_string(cycle.Period)});
}

std::string ShiftProofText(const TFastMachine& machine, const TShiftCertificate& shift)
{
    const int64_t head = machine.Position();
    // With no cells behind the head to repeat, the text leaves them out instead of showing empty
    // brackets.
    if (shift.Behind == 0)
        return msg::FormatAll(msg::ProofWalk, {machine.State(), std::to_string(head), std::to_string(shift.Period),
                                               std::to_string(head + shift.Shift)});
    // The cells shown end just before the head; the one under it is not among them.
    return msg::FormatAll(msg::ProofShift, {machine.State(), std::to_string(head),
                                            CellsText(machine, TapeCells(machine, head - shift.Behind, head)),
                                            std::to_string(shift.Period), std::to_string(head + shift.Shift)});
}

std::string RuleProofText(const TFastMachine& machine, const TRuleCertificate& rule, const TRuleSteps& steps,
                          const std::vector<int64_t>& least)
{
    // Unknowns shown are those of finite runs; the blank rest of the tape needs no name.
    std::vector<bool> shown(rule.Values.size(), false);
    // An unknown that belongs only to the endless rest stays unmarked, gets no name and appears in
    // no condition.
    for (const auto* side : {&rule.Left, &rule.Right})
        for (size_t i = 0; i < side->size(); ++i)
            if ((*side)[i].Unknown >= 0 && !(side == &rule.Right && rule.RightWhole && i + 1 == side->size()))
                shown[size_t((*side)[i].Unknown)] = true;
    TNames names(shown.size());
    // Names go to the shown unknowns in order, without gaps: if unknown 0 is hidden, unknown 1 is
    // "n".
    for (size_t u = 0, next = 0; u < shown.size(); ++u)
        if (shown[u])
            names[u] = UnknownName(next++);
    std::string stepText;
    // Coefficients 2 and -1 with constant 3 give "2n-m+3". A hidden unknown must have coefficient
    // 0 here, since its name is empty; TRuleEngine::Apply asserts this for endless unknowns.
    for (size_t u = 0; u < steps.Coef.size(); ++u) {
        if (steps.Coef[u] == 0)
            continue;
        if (!stepText.empty())
            stepText += steps.Coef[u] > 0 ? "+" : "";
        stepText += (steps.Coef[u] == 1 ? "" : steps.Coef[u] == -1 ? "-" : std::to_string(steps.Coef[u])) + names[u];
    }
    // Without any unknown the constant stands alone, even if it is 0.
    if (stepText.empty())
        stepText = std::to_string(steps.Constant);
    else if (steps.Constant != 0)
        stepText += (steps.Constant > 0 ? "+" : "") + std::to_string(steps.Constant);
    std::string text = msg::FormatAll(msg::ProofRule, {ConfigurationText(machine, rule, false, names),
                                                       ConfigurationText(machine, rule, true, names), stepText});
    std::string when;
    // An unknown without an entry in least is taken to be at least 1.
    for (size_t u = 0; u < shown.size(); ++u)
        if (shown[u])
            when += (when.empty() ? "" : ", ") + names[u] + msg::ProofAtLeast + std::to_string(u < least.size() ? least[u] : 1);
    // A rule whose runs are all fixed or endless has no condition to state.
    return when.empty() ? text : msg::FormatAll(msg::ProofRuleWhen, {text, when});
}

std::string ClosedSetProofText(const TFastMachine& machine, const TClosedSetCertificate& set)
{
    // Symbols by name, as a reader looks them up.
    const auto byName = [&](std::vector<uint32_t> ids) {
        std::vector<std::string> names;
        for (const uint32_t id : ids)
            names.push_back(machine.SymbolName(id));
        std::sort(names.begin(), names.end());
        return names;
    };
    std::string symbols = "{";
    // The opening brace is already in the text, so a size above 1 means that a name came before.
    for (const std::string& name : byName(set.Symbols))
        symbols += (symbols.size() > 1 ? ", " : "") + name;
    symbols += "}";
    const std::string tape = set.Wall.empty() ? msg::Format(msg::ProofSetTapeNoWall, symbols)
                                              : msg::FormatAll(msg::ProofSetTape, {CellsText(machine, set.Wall), symbols});
    std::string heads;
    const auto add = [&](const std::string& part) { heads += (heads.empty() ? "" : "; ") + part; };
    for (const TClosedSetCertificate::TOnWall& at : set.OnWall)
        add(msg::FormatAll(msg::ProofSetOnWall, {std::to_string(at.Cell), machine.StateName(at.State)}));
    // Beyond the wall, one entry a state with every symbol it may read there.
    std::vector<uint32_t> states;
    // States keep the order in which they first appear in Beyond, where a state has one entry for
    // each symbol it may read.
    for (const TClosedSetCertificate::TBeyond& at : set.Beyond)
        if (std::find(states.begin(), states.end(), at.State) == states.end())
            states.push_back(at.State);
    for (const uint32_t state : states) {
        std::vector<uint32_t> ids;
        for (const TClosedSetCertificate::TBeyond& at : set.Beyond)
            if (at.State == state)
                ids.push_back(at.Read);
        const std::vector<std::string> reads = byName(ids);
        std::string read;
        // The last of several symbols is joined by ProofSetOr and the earlier ones by commas; a
        // single symbol gets neither, because i == 0 is tested first.
        for (size_t i = 0; i < reads.size(); ++i)
            read += (i == 0 ? "" : i + 1 == reads.size() ? msg::ProofSetOr : ", ") + reads[i];
        add(msg::FormatAll(msg::ProofSetBeyond, {machine.StateName(state), read}));
    }
    return msg::FormatAll(msg::ProofSet, {tape, heads});
}
