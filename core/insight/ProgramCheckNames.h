#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The state names a misspelt name most likely meant: names within two edits
// (insert, delete, replace, swap two neighbours), in bytes. Names differing only
// in their digits count as numbered states, not as slips; names need three bytes
// besides digits and must be longer than twice the edits, so "a" never means "b",
// and names longer than 20 bytes are left alone. Looks names up through
// the strings left after deleting up to two bytes, so a program with thousands
// of states is checked without comparing every pair.
class TNearNames {
  public:
    void Add(std::string_view name); // in program order; the earlier of two equally near names wins
    std::optional<std::string_view> Nearest(std::string_view name) const;

  private:
    std::vector<std::string_view> FNames;
    std::unordered_map<std::string, std::vector<size_t>> FByDeletion;
};

// Edits between two strings, counting a swap of neighbours as one; stops
// counting above limit and then returns limit + 1.
size_t EditDistance(std::string_view a, std::string_view b, size_t limit);
