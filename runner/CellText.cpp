/*
 * Collects the text of cells in one buffer and hands it to the sink whenever it has reached the
 * chunk size. Add writes single passes symbol by symbol through AddOnce and sends longer repeats
 * as one rendered stretch to AddRepeated. A refusal by the sink sets FStopped, after which nothing
 * is added. Finish must come last to pass on the rest.
 */
#include "CellText.h"

#include <algorithm>
#include <cstring>

TCellText::TCellText(std::vector<std::string> texts, std::vector<std::string> firstTexts, size_t chunk,
                     std::function<bool(std::string_view)> sink)
    : FTexts(std::move(texts)), FFirstTexts(std::move(firstTexts)), FChunk(chunk), FSink(std::move(sink))
{
    // The chunk is a threshold, not a limit: a text that crosses it is added whole before the
    // flush.
    FBuffer.reserve(FChunk + 256);
}

void TCellText::Flush()
{
    if (!FStopped && !FBuffer.empty() && !FSink(FBuffer))
        FStopped = true;
    FBuffer.clear();
}

void TCellText::AddOnce(const uint32_t* cells, int cellCount)
{
    for (int i = 0; i < cellCount && !FStopped; ++i) {
        FBuffer += FTexts[cells[i]];
        if (FBuffer.size() >= FChunk)
            Flush();
    }
}

void TCellText::AddRepeated(std::string_view text, int64_t repeat)
{
    // Must not be 0, as it divides the room below; Add turns empty stretches away.
    const size_t size = text.size();
    while (repeat > 0 && !FStopped) {
        if (FBuffer.size() >= FChunk)
            Flush();
        const size_t room = FChunk > FBuffer.size() ? FChunk - FBuffer.size() : 0;
        // With a chunk of 100, 90 bytes held and a stretch of 4, two copies fit. The next round
        // has room for none but still adds one, or the loop would never end.
        const auto copies = static_cast<size_t>(std::min<int64_t>(repeat, std::max<size_t>(room / size, 1)));
        const size_t start = FBuffer.size(), total = copies * size;
        FBuffer.resize(start + total);
        char* at = FBuffer.data() + start;
        std::memcpy(at, text.data(), size);
        // Doubling what is there already: a few large copies instead of one per block.
        for (size_t done = size; done < total;) {
            const size_t more = std::min(done, total - done);
            std::memcpy(at + done, at, more);
            done += more;
        }
        repeat -= int64_t(copies);
    }
}

void TCellText::Add(const uint32_t* cells, int cellCount, int64_t repeat)
{
    if (FStopped || cellCount <= 0 || repeat <= 0)
        return;
    if (!FStarted) {
        FStarted = true;
        FBuffer += (FFirstTexts.empty() ? FTexts : FFirstTexts)[cells[0]];
        AddOnce(cells + 1, cellCount - 1);
        // The pass just written had the special first cell, so it counts as one of the repeats.
        if (--repeat == 0)
            return;
    }
    if (repeat == 1)
        return AddOnce(cells, cellCount);
    FStretch.clear();
    for (int i = 0; i < cellCount; ++i)
        FStretch += FTexts[cells[i]];
    if (FStretch.empty())
        return;
    AddRepeated(FStretch, repeat);
}

bool TCellText::Finish()
{
    // Even with nothing left, the sink gets its last say (a writer looks for a cancel there).
    if (!FStopped && !FSink(FBuffer))
        FStopped = true;
    FBuffer.clear();
    return !FStopped;
}
