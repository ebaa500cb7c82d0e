#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A JSON value as RFC 8259 allows it; strings are kept as UTF-8.
struct TJson {
    enum class TKind { Null, Bool, Number, String, Array, Object } Kind = TKind::Null;
    bool Bool = false;
    std::string Text; // a number's literal or a string's value
    std::vector<TJson> Items;
    std::vector<std::string> Keys; // an object's members in order, duplicates kept
    std::vector<TJson> Values;

    const TJson* Member(std::string_view key) const;
};

// Parses one JSON text strictly (valid UTF-8, no trailing data); nothing on any fault, with the reason in error.
std::optional<TJson> ParseStrictJson(std::string_view text, std::string& error);

} // namespace fuzz
