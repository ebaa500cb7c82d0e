/*
 * Gives the fuzz targets their shared tools for taking an input apart, showing values, checking
 * UTF-8 and writing scratch files. TFuzzInput is a view that shrinks from the front, so the order
 * of calls decides what each one returns, and the input bytes must outlive it and its sections. A
 * file that cannot be written is reported through Check, like a wrong result.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fuzz {

std::string Shown(const std::string& text)
{
    // Escaped, so that a failure message shows control bytes and broken UTF-8.
    std::string shown = "\"";
    for (const char ch : text) {
        // Without the cast, a signed char of 0x80 or more would be negative and print as more than
        // two hex digits.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown += ch;
        }
    }
    return shown + "\"";
}

uint8_t TFuzzInput::Byte()
{
    if (FRest.empty())
        return 0;
    const auto value = static_cast<uint8_t>(FRest.front());
    FRest.remove_prefix(1);
    return value;
}

uint16_t TFuzzInput::Word()
{
    // The high byte gets its own statement because the operands of | have no fixed order of
    // evaluation. Bytes 01 02 give 0x0102, or 258.
    const uint16_t high = Byte();
    return static_cast<uint16_t>(high << 8 | Byte());
}

std::string_view TFuzzInput::Section()
{
    const size_t end = FRest.find('\0');
    const std::string_view section = FRest.substr(0, end);
    // Without a NUL the section is all that is left. npos + 1 would wrap to 0 and consume nothing.
    FRest.remove_prefix(end == std::string_view::npos ? FRest.size() : end + 1);
    return section;
}

// Written apart from the core's own check, so that the two can disagree.
bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The shift keeps the lead byte's payload bits: for C3 B6 the mask is 0x1F, which leaves
        // 3, and 3 << 6 | 0x36 gives 0xF6.
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        static constexpr uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, such as C0 80 with code 0 below 0x80, as well as surrogates and
        // codes past 0x10FFFF.
        if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

namespace {

struct TScratch {
    std::filesystem::path path;
    TScratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quendal-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
        if (!::mkdtemp(pattern.data())) {
            std::perror("quendal fuzz: mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~TScratch()
    {
        // With an error code, remove_all reports a file system error there and does not throw out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::filesystem::path& ScratchFolder()
{
    static const TScratch scratch;
    return scratch.path;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error is still seen by the check below.
    file.close();
    Check(!file.fail(), "the scratch file cannot be written", path.string());
}

} // namespace fuzz
