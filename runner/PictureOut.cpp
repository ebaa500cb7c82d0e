#include "PictureOut.h"

#include "PngFile.h"
#include "RunPicture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// The key of the PNG text chunk that holds the legend.
constexpr const char* LegendKey = "Legende";
} // namespace

int WritePictureFile(const TPictureSettings& settings, TFastMachine& fresh, const TFastMachine& end,
                     const TEngine* endTape, const std::function<bool()>& cancelled, std::string* legend)
{
    // The colours follow the tape as it starts, so they are taken before it runs.
    const std::string text = PictureLegend(fresh);
    if (legend)
        *legend = text;
    const TPictureGrid grid(settings.Width, settings.Height, std::min(settings.Last, end.Steps()),
                            CellsReached(end, endTape), settings.First);
    TPictureCanvas canvas(grid, SymbolColours(fresh));
    if (!DrawRun(canvas, grid, fresh, settings.Engine, end, endTape, cancelled))
        return EINTR;
    return WritePngFile(settings.Path, canvas.Image(), LegendKey, text);
}

TTapeCells CopyTape(const TTapeCells& tape)
{
    TTapeCells copy;
    copy.CellBytes = tape.CellBytes;
    copy.Count = tape.Count;
    copy.Names = tape.Names;
    const size_t bytes = size_t(tape.Count) * size_t(tape.CellBytes);
    if (bytes == 0)
        return copy;
    copy.Cells.Reserve(bytes);
    std::memcpy(copy.Cells.Data(), tape.Cells.Data(), bytes);
    return copy;
}
