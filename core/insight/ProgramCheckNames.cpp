/*
 * Finds the known name that a misspelt one is nearest to. Add files each eligible name under every
 * string left after deleting up to two bytes; Nearest builds the same strings for its argument, so
 * only names sharing one are compared. EditDistance then counts the real edits for these
 * candidates.
 */
#include "ProgramCheckNames.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr size_t MaxEdits = 2;
// Longer names are not looked up: a slip in them is rare, and their deletions would be many.
constexpr size_t LongestName = 20;

void AddDeletions(std::string_view name, size_t edits, std::unordered_set<std::string> &out)
{
    std::string text(name);
    // A string reached twice stops here, as "ab" does from either a of "aab". Nothing is lost:
    // strings of one length have the same number of edits left.
    if (!out.insert(text).second || edits == 0)
        return;
    for (size_t i = 0; i < name.size(); ++i) {
        std::string shorter = text;
        shorter.erase(i, 1);
        AddDeletions(shorter, edits - 1, out);
    }
}

std::unordered_set<std::string> Deletions(std::string_view name)
{
    std::unordered_set<std::string> out;
    AddDeletions(name, MaxEdits, out);
    return out;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Numbered states ("q12", "s4711") are many and never misspelt in their one letter.
bool Eligible(std::string_view name)
{
    constexpr size_t FewestLetters = 3;
    return name.size() <= LongestName &&
           name.size() - size_t(std::count_if(name.begin(), name.end(), IsDigit)) >= FewestLetters;
}

// Whether the two are the same but for their digits: "q5" and "q4", "s1" and "s10".
bool Numbered(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && IsDigit(a[i]))
            ++i;
        while (j < b.size() && IsDigit(b[j]))
            ++j;
        // "q1" and "q1a" end here too: one is used up while the other still has its a, so the
        // answer is false.
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a[i++] != b[j++])
            return false;
    }
}

} // namespace

size_t EditDistance(std::string_view a, std::string_view b, size_t limit)
{
    const size_t longer = std::max(a.size(), b.size());
    // An insertion or deletion changes the length by one, so the difference in length is a lower
    // bound for the edits.
    if (longer - std::min(a.size(), b.size()) > limit)
        return limit + 1;
    // Rows of the optimal-string-alignment table: two back for the swap.
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        size_t rowBest = current[0];
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
            rowBest = std::min(rowBest, current[j]);
        }
        // Later rows cannot get back within limit: a plain step builds on this row, and a swap
        // adds one to the row before, whose values are at least limit.
        if (rowBest > limit)
            return limit + 1;
        // Rotates the three buffers: the finished row becomes previous, and the oldest is
        // overwritten next.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[b.size()], limit + 1);
}

void TNearNames::Add(std::string_view name)
{
    if (!Eligible(name))
        return;
    const size_t index = FNames.size();
    // Keeps a view, so the caller's string must outlive this object.
    FNames.push_back(name);
    for (const std::string &deletion : Deletions(name))
        FByDeletion[deletion].push_back(index);
}

std::optional<std::string_view> TNearNames::Nearest(std::string_view name) const
{
    if (!Eligible(name))
        return std::nullopt;
    size_t best = SIZE_MAX, bestEdits = MaxEdits + 1;
    std::unordered_set<size_t> seen;
    for (const std::string &deletion : Deletions(name)) {
        const auto found = FByDeletion.find(deletion);
        if (found == FByDeletion.end())
            continue;
        for (const size_t index : found->second) {
            const std::string_view candidate = FNames[index];
            // Numbered states come in crowds: they are ruled out before any counting.
            if (Numbered(name, candidate) || !seen.insert(index).second)
                continue;
            // Sharing a deletion proves little, since two bytes may go on each side, so the edits
            // are counted. Two edits need five bytes in the shorter name: 2 * 2 is below 5 but not
            // below 4.
            const size_t edits = EditDistance(name, candidate, MaxEdits);
            const bool plausible = edits > 0 && 2 * edits < std::min(name.size(), candidate.size());
            // The set of deletions has no fixed order, so the index decides ties.
            if (plausible && (edits < bestEdits || (edits == bestEdits && index < best))) {
                best = index;
                bestEdits = edits;
            }
        }
    }
    if (best == SIZE_MAX)
        return std::nullopt;
    return FNames[best];
}
