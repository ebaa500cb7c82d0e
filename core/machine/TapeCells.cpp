/*
 * Turns tape bytes that arrive in pieces into cells holding name numbers. Feed cuts the text at a
 * NUL and holds back the first bytes until Begin can strip a byte-order mark. Take then splits
 * lines, AddLine finds or assigns a number and Push stores it, widening having been done
 * beforehand if the number needs it. Finish flushes the last line, decodes the names and moves the
 * tape out, so a reader serves for one tape.
 */
#include "TapeCells.h"

#include <algorithm>
#include <cstring>

namespace {

// Names never outnumber the cells by more than one, and cells stop at INT32_MAX, so no real number
// reaches this value.
constexpr uint32_t Unnumbered = UINT32_MAX;

template <typename Cell> Cell* CellsOf(TTapeCells& tape) { return static_cast<Cell*>(tape.Cells.Data()); }

// Rewrites count cells of width From as width To, from the back, in place.
template <typename From, typename To> void WidenCells(void* data, uint64_t count)
{
    const auto* from = static_cast<const From*>(data);
    auto* to = static_cast<To*>(data);
    // Going backwards overwrites only cells already copied: from one byte to two, to[3] fills
    // bytes 6 and 7 while cells 0 to 2 still sit in bytes 0 to 2.
    for (uint64_t i = count; i-- > 0;)
        to[i] = from[i];
}

} // namespace

uint32_t TTapeCells::Symbol(uint64_t cell) const
{
    if (CellBytes == 1)
        return static_cast<const uint8_t*>(Cells.Data())[cell];
    if (CellBytes == 2)
        return static_cast<const uint16_t*>(Cells.Data())[cell];
    return static_cast<const uint32_t*>(Cells.Data())[cell];
}

const std::string& TTapeCells::Blank() const
{
    static const std::string none;
    return Count ? Names[Symbol(Count - 1)] : none;
}

TTapeReader::TTapeReader() : FEmptyId(Unnumbered) { std::fill(std::begin(FByteIds), std::end(FByteIds), Unnumbered); }

void TTapeReader::Feed(std::string_view piece)
{
    if (FEnded)
        return;
    if (const void* nul = std::memchr(piece.data(), 0, piece.size())) {
        piece = piece.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - piece.data()));
        FEnded = true;
    }
    if (FBegun) {
        Take(piece);
        return;
    }
    FHead += piece;
    // Three bytes settle whether there is a byte-order mark, and a text ended by a NUL gets no
    // more bytes. A shorter text without a NUL is begun by Finish.
    if (FHead.size() >= 3 || FEnded)
        Begin(std::exchange(FHead, {}));
}

TTapeCells TTapeReader::Finish()
{
    if (!FBegun)
        Begin(std::exchange(FHead, {}));
    if (!FPending.empty())
        AddLine(FPending); // an empty last piece is no line
    // Decoding has to wait for the whole text, because one invalid sequence anywhere makes all
    // names Windows-1252.
    if (!FCheck.Valid()) {
        for (std::string& name : FRaw)
            name = Windows1252ToUtf8(name);
    }
    FTape.Names = std::move(FRaw);
    return std::move(FTape);
}

void TTapeReader::Begin(std::string_view text)
{
    FBegun = true;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    Take(text);
}

void TTapeReader::Take(std::string_view text)
{
    FCheck.Feed(text);
    const char* p = text.data();
    const char* const end = p + text.size();
    // "a\r" followed by "\nb" gives the lines "a" and "b" with no empty line between. An empty
    // piece leaves the flag set for the next one.
    if (FAfterCR && p < end) {
        FAfterCR = false;
        if (*p == '\n')
            ++p; // the LF of a CR LF split between pieces
    }
    const char* start = p;
    while (p < end) {
        const char c = *p;
        if (c != '\n' && c != '\r') {
            ++p;
            continue;
        }
        // A line lying wholly inside this piece is passed on as a view, without a copy through
        // FPending.
        if (FPending.empty()) {
            AddLine(std::string_view(start, static_cast<size_t>(p - start)));
        } else {
            FPending.append(start, p);
            AddLine(FPending);
            FPending.clear();
        }
        ++p;
        if (c == '\r') {
            if (p == end)
                FAfterCR = true;
            else if (*p == '\n')
                ++p;
        }
        start = p;
    }
    FPending.append(start, end);
}

void TTapeReader::AddLine(std::string_view line)
{
    uint32_t id;
    if (line.size() == 1) {
        uint32_t& known = FByteIds[static_cast<unsigned char>(line[0])];
        if (known == Unnumbered)
            known = NewName(line);
        id = known;
    } else if (line.empty()) {
        if (FEmptyId == Unnumbered)
            FEmptyId = NewName(line);
        id = FEmptyId;
    } else if (const auto found = FIds.find(line); found != FIds.end()) {
        id = found->second;
    } else {
        id = NewName(line);
        FIds.emplace(std::string(line), id);
    }
    Push(id);
}

uint32_t TTapeReader::NewName(std::string_view name)
{
    const auto id = static_cast<uint32_t>(FRaw.size());
    FRaw.emplace_back(name);
    // Number 0x100 is the first that does not fit one byte, and 0x10000 the first that does not
    // fit two. The cells are widened here, before Push writes that number.
    if (id == 0x100)
        Widen(2);
    else if (id == 0x10000)
        Widen(4);
    return id;
}

void TTapeReader::Push(uint32_t id)
{
    if (FTape.Count == FCapacity)
        MakeRoom();
    if (FTape.CellBytes == 1)
        CellsOf<uint8_t>(FTape)[FTape.Count] = static_cast<uint8_t>(id);
    else if (FTape.CellBytes == 2)
        CellsOf<uint16_t>(FTape)[FTape.Count] = static_cast<uint16_t>(id);
    else
        CellsOf<uint32_t>(FTape)[FTape.Count] = id;
    ++FTape.Count;
}

void TTapeReader::MakeRoom()
{
    if (FTape.Count >= static_cast<uint64_t>(MaxTapeCells))
        throw TTapeTooLong("tape");
    // Capacity is counted in cells: 65536 at first, then doubled, with the last step cut to
    // MaxTapeCells.
    const uint64_t cells = std::min<uint64_t>(std::max<uint64_t>(FCapacity * 2, 1 << 16), MaxTapeCells);
    FTape.Cells.Reserve(cells * FTape.CellBytes);
    FCapacity = cells;
}

void TTapeReader::Widen(int bytes)
{
    // FCapacity stays as it is and only the bytes grow: 65536 cells go from 65536 to 131072 bytes.
    // The copying below relies on Reserve keeping the old contents.
    FTape.Cells.Reserve(std::max<uint64_t>(FCapacity, 1) * bytes);
    if (FTape.CellBytes == 1 && bytes == 2)
        WidenCells<uint8_t, uint16_t>(FTape.Cells.Data(), FTape.Count);
    else if (FTape.CellBytes == 1)
        WidenCells<uint8_t, uint32_t>(FTape.Cells.Data(), FTape.Count);
    else
        WidenCells<uint16_t, uint32_t>(FTape.Cells.Data(), FTape.Count);
    FTape.CellBytes = bytes;
}

TTapeCells ReadTapeCells(const std::string& path)
{
    TTapeReader reader;
    ReadFileInPieces(path, [&reader](std::string_view piece) {
        reader.Feed(piece);
        return !reader.Ended();
    });
    return reader.Finish();
}
