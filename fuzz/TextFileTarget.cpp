/*
 * Checks the reading of text and tape files against properties worked out here from the same
 * bytes. FuzzTextFile decodes and splits the input once, verifies both results with CheckDecoded
 * and CheckLines, and then uses those lines as the reference. The piecewise tape reader and the
 * functions that read from disk must arrive at the same lines or cells.
 */
#include "FuzzSupport.h"

#include "TapeCells.h"
#include "TextFile.h"

#include <algorithm>

using namespace fuzz;

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Counts the bytes that don't continue a sequence, so C3 A9 counts once. The result is the number
// of characters only for valid UTF-8, which CheckDecoded establishes first.
size_t CodePoints(std::string_view utf8)
{
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(),
                                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void CheckDecoded(std::string_view bytes, const std::string& text)
{
    Check(IsValidUtf8(text), "decoded text is not valid UTF-8", Shown(text));
    Check(text.find('\0') == std::string::npos, "decoded text holds a NUL", Shown(text));

    // Only the bytes before the first NUL count as content. Without a NUL, find gives npos and
    // substr keeps everything.
    std::string_view content = bytes.substr(0, bytes.find('\0'));
    if (content.starts_with(ByteOrderMark))
        content.remove_prefix(ByteOrderMark.size());
    if (IsValidUtf8(content)) {
        CheckEqual(text, std::string(content), "valid UTF-8 is kept as it is");
        return;
    }
    // Windows-1252: one character per byte, ASCII in place.
    CheckEqual(CodePoints(text), content.size(), "one character per Windows-1252 byte");
    // The bytes 61 E9 62 are not valid UTF-8, so three characters are expected, and the ASCII ones
    // must still read "ab" in that order.
    std::string ascii, asciiOfText;
    std::copy_if(content.begin(), content.end(), std::back_inserter(ascii),
                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::copy_if(text.begin(), text.end(), std::back_inserter(asciiOfText),
                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    CheckEqual(asciiOfText, ascii, "ASCII bytes survive the Windows-1252 reading");

    // Decoded text is UTF-8 now, so a second reading keeps it (but for a mark at its start).
    std::string_view again = text;
    if (again.starts_with(ByteOrderMark))
        again.remove_prefix(ByteOrderMark.size());
    CheckEqual(DecodeFileText(text), std::string(again), "decoding decoded text changes it");
}

// Works on bytes alone, so it serves for decoded text and for raw input that may hold NULs or
// invalid UTF-8.
void CheckLines(std::string_view text, const TLineList& lines)
{
    size_t breaks = 0;
    std::string withoutBreaks;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++breaks;
            // CR LF is one break. "a\r\n\nb" has two breaks and an open last line, so three lines
            // are expected, the middle one empty.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            withoutBreaks += text[i];
        }
    }
    // Text after the last break forms a line of its own, but a final break doesn't start another:
    // "a\n" is one line and an empty text none.
    const bool openLast = !text.empty() && text.back() != '\r' && text.back() != '\n';
    CheckEqual(lines.size(), breaks + (openLast ? 1 : 0), "number of lines");

    std::string joined, crlf;
    for (const std::string& line : lines) {
        Check(line.find_first_of("\r\n") == std::string::npos, "a line holds a line break", Shown(line));
        joined += line;
        crlf += line + "\r\n";
    }
    CheckEqual(joined, withoutBreaks, "lines are the text without its breaks");
    // As a tape file is written back: each line ends with CR LF.
    Check(SplitLines(crlf) == lines, "lines written with CR LF do not split back into the same lines");
}

void CheckCells(const TTapeCells& cells, const TLineList& lines, const std::string& what)
{
    CheckEqual(cells.Count, static_cast<uint64_t>(lines.size()), what + ": number of cells");
    for (size_t i = 0; i < lines.size(); ++i) {
        const uint32_t symbol = cells.Symbol(i);
        // Must hold before the symbol is used as an index into Names.
        Check(symbol < cells.Names.size(), what + ": cell numbered past the names", std::to_string(i));
        CheckEqual(cells.Names[symbol], lines[i], what + ": cell " + std::to_string(i));
    }
    // The blank is the content of the last cell, or an empty string for a tape without cells.
    CheckEqual(cells.Blank(), lines.empty() ? std::string() : lines.back(), what + ": blank");
    // Sorted as a copy, because symbols are positions in the original order. Sorting brings equal
    // names together for adjacent_find.
    TLineList names = cells.Names;
    std::sort(names.begin(), names.end());
    Check(std::adjacent_find(names.begin(), names.end()) == names.end(), what + ": two names alike");
}

// A tape as quendal-run reads it, straight into cells, handed over in pieces of every size.
void CheckTapeReader(std::string_view bytes, const TLineList& lines)
{
    // Small pieces cut through CR LF pairs, byte order marks and multi-byte characters, so the
    // reader has to carry state between calls. With empty input Finish is called without any Feed.
    for (const size_t piece : {size_t(1), size_t(2), size_t(5), bytes.size()}) {
        TTapeReader reader;
        for (size_t at = 0; at < bytes.size(); at += std::max<size_t>(piece, 1))
            reader.Feed(bytes.substr(at, piece));
        CheckCells(reader.Finish(), lines, "tape read in pieces of " + std::to_string(piece));
    }
}

// Covers the raw bytes, the decoded lines and the tape cells separately, so a failure shows which
// way of reading differs.
void CheckFileReading(std::string_view bytes, const TLineList& lines)
{
    const auto path = ScratchFolder() / "text-file.txt";
    WriteFile(path, bytes);
    CheckEqual(ReadFileBytes(path.string()), std::string(bytes), "file bytes read back");
    Check(ReadTextFileLines(path.string()) == lines, "file lines differ from decoding and splitting its bytes");
    CheckCells(ReadTapeCells(path.string()), lines, "tape file read into cells");
}

} // namespace

int FuzzTextFile(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = DecodeFileText(bytes);
    CheckDecoded(bytes, text);
    const TLineList lines = SplitLines(text);
    CheckLines(text, lines);
    // Splits the raw bytes as well, since the decoded text never holds a NUL or invalid UTF-8.
    CheckLines(bytes, SplitLines(bytes));
    CheckTapeReader(bytes, lines);
    CheckFileReading(bytes, lines);
    return 0;
}
