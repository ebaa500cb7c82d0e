#pragma once

#include "CellBuffer.h"
#include "TextFile.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The tape would need more cells than a position can address.
class TTapeTooLong : public std::length_error {
public:
    using std::length_error::length_error;
};

inline constexpr int64_t MaxTapeCells = INT32_MAX;

// A tape file's lines as numbered cells: each cell holds the number of its
// line's text in Names, in one, two or four bytes, so that a long tape never
// exists as a list of strings.
struct TTapeCells {
    TCellBuffer Cells;
    int CellBytes = 1;
    uint64_t Count = 0;
    std::vector<std::string> Names; // UTF-8, no two alike

    uint32_t Symbol(uint64_t cell) const;
    // The last line, which is also the blank; empty without lines.
    const std::string& Blank() const;
};

// Splits and decodes bytes handed over piece by piece exactly as
// ReadTextFileLines does, numbering the lines as they come.
class TTapeReader {
public:
    TTapeReader();
    void Feed(std::string_view piece);
    // A NUL byte ended the text: nothing fed from now on counts.
    bool Ended() const { return FEnded; }
    TTapeCells Finish();

private:
    struct TViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    TTapeCells FTape;
    uint64_t FCapacity = 0; // cells the buffer holds
    std::vector<std::string> FRaw; // names as read, decoded only at the end
    uint32_t FByteIds[256];        // names of one byte, the common case, without hashing
    uint32_t FEmptyId;
    std::unordered_map<std::string, uint32_t, TViewHash, std::equal_to<>> FIds;
    std::string FHead;    // the first bytes, until it is known whether they are a byte-order mark
    bool FBegun = false;
    std::string FPending; // an unfinished line
    bool FAfterCR = false;
    bool FEnded = false; // a NUL byte ended the text
    TUtf8Check FCheck;

    void Begin(std::string_view text);
    void Take(std::string_view text);
    void AddLine(std::string_view line);
    uint32_t NewName(std::string_view name);
    void Push(uint32_t id);
    void MakeRoom();
    void Widen(int bytes);
};

// A tape file read straight into cells; throws TFileError, TTapeTooLong or std::bad_alloc.
TTapeCells ReadTapeCells(const std::string& path);
