/*
 * Reads files in pieces and turns their bytes into lines of UTF-8. ReadTextFileLines collects the
 * bytes up to the first NUL, DecodeFileText drops a byte-order mark and settles the encoding, and
 * SplitLines cuts the result. TUtf8Check decides the encoding for the text as a whole: one invalid
 * or unfinished sequence sends all of it through Windows1252ToUtf8. Failures to open or read end
 * in a TFileError whose reason comes from errno.
 */
#include "TextFile.h"

#include "FileSystem.h"
#include "Messages.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Windows-1252 0x80..0x9F; the five bytes it leaves undefined map to the C1 controls.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// One 16-bit unit needs at most three bytes: 0x20AC becomes E2 82 AC.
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

} // namespace

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point, so 0xE4 is U+00E4
        // without the table.
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? Cp1252High[c - 0x80] : char16_t(c));
    }
    return out;
}

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Fail(const char* text, const std::string& path, int error)
{
    throw TFileError(msg::FormatFileMessage(text, path, FileErrorReason(error)));
}

} // namespace

std::string FileErrorReason(int error)
{
    switch (error) {
    case ENOENT:
        return msg::NoSuchFile;
    case EACCES:
    case EPERM:
        return msg::AccessDenied;
    case ENOSPC:
#ifdef EDQUOT // a quota is POSIX only
    case EDQUOT:
#endif
        return msg::NoSpaceLeft;
    case EROFS:
        return msg::ReadOnlyFileSystem;
    case EFBIG:
        return msg::FileTooLarge;
    default:
        return {};
    }
}

std::string BytesToUtf8(std::string_view bytes)
{
    TUtf8Check check;
    check.Feed(bytes);
    return check.Valid() ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string_view MarkToKeep(std::string_view text)
{
    return text.starts_with(ByteOrderMark) ? ByteOrderMark : std::string_view();
}

// FMissing and the allowed range survive between calls, so a sequence cut off at the end of one
// piece resumes in the next. Once invalid, the check stays invalid.
void TUtf8Check::Feed(std::string_view bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (FValid && i < n) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (FMissing > 0) {
            if (c < FLowest || c > FHighest) {
                FValid = false;
                return;
            }
            // A narrowed range holds for the second byte of a sequence only; the bytes after it
            // may use the full range again.
            --FMissing;
            FLowest = 0x80;
            FHighest = 0xBF;
            ++i;
            continue;
        }
        // Runs of ASCII, the common case, eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            // A set top bit in any of the eight bytes means non-ASCII; the bytes are then examined
            // singly.
            if (word & 0x8080808080808080u)
                break;
            i += 8;
        }
        if (i == n)
            break;
        c = static_cast<unsigned char>(bytes[i++]);
        if (c < 0x80)
            continue;
        // C0 and C1 could only begin overlong forms, and 80 to BF cannot start a sequence.
        if (c >= 0xC2 && c <= 0xDF) {
            FMissing = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            FMissing = 2;
            // E0 followed by less than A0 would be overlong; ED followed by more than 9F would
            // encode a surrogate, as ED A0 80 does for U+D800.
            if (c == 0xE0)
                FLowest = 0xA0;
            if (c == 0xED)
                FHighest = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            FMissing = 3;
            // F0 followed by less than 90 would be overlong; F4 followed by more than 8F would
            // exceed U+10FFFF.
            if (c == 0xF0)
                FLowest = 0x90;
            if (c == 0xF4)
                FHighest = 0x8F;
        } else {
            FValid = false;
        }
    }
}

std::string DecodeFileText(std::string_view bytes)
{
    // Cutting first keeps bytes behind the NUL from influencing the choice of encoding.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    return BytesToUtf8(bytes);
}

// "a\r\n\nb" gives "a", an empty line and "b"; the LF of a CR LF pair is skipped so that it ends
// no second line.
TLineList SplitLines(std::string_view text)
{
    TLineList lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

void ReadFileInPieces(const std::string& path, const std::function<bool(std::string_view piece)>& take)
{
    // Checked before opening, because on POSIX systems fopen can succeed on a folder and fail only
    // when reading.
    if (IsFolder(path))
        throw TFileError(msg::Format(msg::IsAFolder, path));

    // Cleared so that a failure which sets no errno is not explained by an older one.
    errno = 0;
    const TFileHandle file = OpenFile(path, "rb");
    if (!file)
        Fail(msg::CannotOpenFile, path, errno);

    // Not zeroed: a short file then touches only the pages one read fills,
    // which counts in a process that runs for a few milliseconds.
    constexpr size_t Piece = size_t(1) << 18;
    const std::unique_ptr<char[]> buffer(new char[Piece]);
    size_t got = 0;
    while ((got = std::fread(buffer.get(), 1, Piece, file.get())) > 0) {
        if (!take(std::string_view(buffer.get(), got)))
            return;
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    if (std::ferror(file.get()))
        Fail(msg::CannotReadFile, path, errno);
}

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    ReadFileInPieces(path, [&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

TLineList ReadTextFileLines(const std::string& path)
{
    std::string bytes;
    ReadFileInPieces(path, [&bytes](std::string_view piece) {
        // Without a NUL, nul is npos and substr keeps the whole piece; with one, the part before
        // it is kept and reading ends.
        const auto nul = piece.find('\0');
        bytes += piece.substr(0, nul);
        return nul == std::string_view::npos;
    });
    return SplitLines(DecodeFileText(bytes));
}
