/*
 * Turns a file's raw bytes into lines of UTF-8 text. ReadTextFileLines chains the three steps:
 * read all bytes, decode them, split at line ends. Decoding accepts bytes that are valid UTF-8 and
 * otherwise converts them from Windows-1252, so it has no failure case; opening or reading can
 * fail and then throws TFileError. The functions share no state.
 */
#include "TextFile.h"

#include "Messages.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        // Only the second byte has a range that depends on the lead byte: E0 80 would be overlong,
        // ED A0 a surrogate, F4 90 past U+10FFFF. Later bytes need only be continuations.
        unsigned char lowest = 0x80, highest = 0xBF; // allowed range of the second byte
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                lowest = 0xA0;
            if (c == 0xED)
                highest = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                lowest = 0x90;
            if (c == 0xF4)
                highest = 0x8F;
        } else {
            return false;
        }
        // Must come before the reads below; a sequence cut off by the end of the text is invalid.
        if (i + length > n)
            return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < lowest || second > highest)
            return false;
        for (size_t k = 2; k < length; ++k) {
            if (!IsContinuation(static_cast<unsigned char>(text[i + k])))
                return false;
        }
        i += length;
    }
    return true;
}

// Windows-1252 0x80..0x9F; the five bytes it leaves undefined map to the C1 controls.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes suffice, as a char16_t ends at 0xFFFF. The euro sign 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char16_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0xA0 up equal their code points, so only 0x80 to 0x9F need the table.
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? Cp1252High[c - 0x80] : char16_t(c));
    }
    return out;
}

std::string ReasonText(int error)
{
    switch (error) {
    case ENOENT:
        return msg::NoSuchFile;
    case EACCES:
    case EPERM:
        return msg::AccessDenied;
    default:
        return {};
    }
}

[[noreturn]] void Fail(const char* text, const std::string& path, int error)
{
    throw TFileError(msg::FormatFileMessage(text, path, ReasonText(error)));
}

} // namespace

std::string DecodeFileText(std::string_view bytes)
{
    // Cutting at the first NUL comes first, so bytes after it have no say in the choice of
    // encoding.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // One invalid sequence makes the whole text Windows-1252; the encodings are not mixed.
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

TLineList SplitLines(std::string_view text)
{
    TLineList lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF counts as one line end: "a\r\n\nb" gives "a", "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A line end at the very end adds no empty line, and empty text gives no lines.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string ReadFileBytes(const std::string& path)
{
    struct stat info {};
    // If stat itself fails, fopen below meets the problem and reports it.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throw TFileError(msg::Format(msg::IsAFolder, path));

    // Cleared so that no older error is reported as the reason.
    errno = 0;
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        Fail(msg::CannotOpenFile, path, errno);

    std::string bytes;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    if (std::ferror(file.get()))
        Fail(msg::CannotReadFile, path, errno);
    return bytes;
}

TLineList ReadTextFileLines(const std::string& path)
{
    return SplitLines(DecodeFileText(ReadFileBytes(path)));
}
