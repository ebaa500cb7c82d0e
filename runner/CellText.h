#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Cells as text through one large buffer: each symbol's text is rendered once,
// and a stretch of cells that repeats is rendered once and then copied, so a
// tape kept as runs (Engine.h) costs about the bytes it makes, however long.
class TCellText {
public:
    // texts: each symbol's text by number; firstTexts, if not empty, the same
    // for the tape's first cell. sink takes each full buffer; once it returns
    // false, nothing more is added.
    TCellText(std::vector<std::string> texts, std::vector<std::string> firstTexts, size_t chunk,
              std::function<bool(std::string_view)> sink);

    // cellCount cells, repeat times in a row.
    void Add(const uint32_t* cells, int cellCount, int64_t repeat);
    // Hands what is left to the sink; false if the sink ever refused.
    bool Finish();

private:
    std::vector<std::string> FTexts, FFirstTexts;
    size_t FChunk;
    std::function<bool(std::string_view)> FSink;
    std::string FBuffer;
    std::string FStretch;
    bool FStarted = false;
    bool FStopped = false;

    void Flush();
    void AddOnce(const uint32_t* cells, int cellCount);
    void AddRepeated(std::string_view text, int64_t repeat);
};
