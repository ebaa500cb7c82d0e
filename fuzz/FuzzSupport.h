#pragma once

#include "FuzzTargets.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

namespace fuzz {

// A value as a failure message shows it.
std::string Shown(const std::string& text);
inline std::string Shown(int64_t value) { return std::to_string(value); }
inline std::string Shown(bool value) { return value ? "true" : "false"; }
inline std::string Shown(size_t value) { return std::to_string(value); }
inline std::string Shown(int value) { return std::to_string(value); }

// Throws TFuzzFailure with what and the values given after it.
template <typename... Values> void Check(bool holds, std::string_view what, const Values&... values)
{
    if (holds)
        return;
    std::ostringstream message;
    message << what;
    ((message << "\n  " << values), ...);
    throw TFuzzFailure(message.str());
}

template <typename T> void CheckEqual(const T& actual, const T& expected, std::string_view what)
{
    Check(actual == expected, what, "actual:   " + Shown(actual), "expected: " + Shown(expected));
}

// Reads a fuzz input front to back: fixed bytes first, then sections that a
// NUL byte ends. Past the end it gives zeros and empty sections.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t* data, size_t size) : FRest(reinterpret_cast<const char*>(data), size) {}

    uint8_t Byte();
    uint16_t Word();
    std::string_view Section();
    std::string_view Rest() const { return FRest; }
    bool AtEnd() const { return FRest.empty(); }

private:
    std::string_view FRest;
};

bool IsValidUtf8(std::string_view text);

// A folder of this process for the files the targets write, removed at exit.
const std::filesystem::path& ScratchFolder();
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace fuzz
