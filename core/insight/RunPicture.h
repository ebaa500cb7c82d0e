// The space-time picture of a run: time runs down, the tape runs across.
#pragma once

#include "Engine.h"
#include "FastMachine.h"
#include "PictureImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Fixed colours beside the symbols'.
inline constexpr TRgb BlankColour{255, 255, 255};
inline constexpr TRgb HeadColour{255, 0, 0};
// Pixels no moment or cell stands for, where blocks or bands do not fill the picture exactly.
inline constexpr TRgb MarginColour{191, 191, 191};

// The symbols that can show on machine's tape, blank first, then in order of first
// appearance on its tape (as it stands now), then as the program writes them.
std::vector<uint32_t> SymbolsInOrder(const TFastMachine& machine);
// A colour for every symbol, by symbol number: the blank white; the others of
// SymbolsInOrder black when there is only one, else from a colour-blind-safe
// palette in that order (repeated when the symbols are more than its colours).
std::vector<TRgb> SymbolColours(const TFastMachine& machine);

// Which moment of a run of steps steps each row shows, and which cells of a tape
// of cells cells each column: few of them as equal blocks, more averaged per pixel.
// A grid from a first step other than 0 draws the range of steps first..steps alike.
class TPictureGrid {
public:
    TPictureGrid(int width, int height, int64_t steps, uint64_t cells, int64_t first = 0);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The steps drawn, ascending, each once; moment m fills rows [FirstRow(m), FirstRow(m + 1)).
    const std::vector<int64_t>& Moments() const { return FMoments; }
    int FirstRow(size_t moment) const;
    // Logical columns: one per cell, or one per pixel where the cells are more.
    int Columns() const { return FColumns; }
    uint64_t FirstCell(int64_t column) const; // of the column; Columns() gives the cells' end
    int64_t ColumnOf(uint64_t cell) const;
    int FirstPixel(int column) const; // likewise for pixels

    // The moment pixel row y shows, -1 in the margin below the last band.
    int64_t MomentAtRow(int y) const;
    // The first cell pixel column x stands for, -1 in the margin right of the last block.
    int64_t CellAtPixel(int x) const;

private:
    int FWidth, FHeight;
    uint64_t FCells;
    int FColumns;
    int FBand;  // rows per moment, 1 where moments are sampled
    int FBlock; // pixels per column
    std::vector<int64_t> FMoments;
};

// Draws a picture, one moment after the other. Memory: the picture (a byte a pixel
// where the colours are few) and a few numbers per column, whatever the steps or the tape's length.
class TPictureCanvas {
public:
    TPictureCanvas(const TPictureGrid& grid, std::vector<TRgb> colours);

    // Draws moment m from the tape as runs (TEngine::ForEachRun) with the head at
    // position (none when outside the tape); cells the tape has not grown to are blank.
    void Draw(size_t moment, const std::function<void(const TTapeRunVisit&)>& forEachRun, int64_t position);

    const TPictureImage& Image() const { return FImage; }
    // As RGB, Width() * 3 bytes a row, top to bottom.
    std::vector<uint8_t> Pixels() const { return FImage.Rgb(); }

private:
    struct TSum {
        uint64_t R = 0, G = 0, B = 0;

        void Add(TRgb colour, uint64_t times = 1)
        {
            R += colour.R * times;
            G += colour.G * times;
            B += colour.B * times;
        }
        TSum& operator+=(const TSum& other)
        {
            R += other.R;
            G += other.G;
            B += other.B;
            return *this;
        }
        TSum operator-(const TSum& other) const { return {R - other.R, G - other.G, B - other.B}; }
        TSum Times(uint64_t times) const { return {R * times, G * times, B * times}; }
    };
    const TPictureGrid& FGrid;
    std::vector<TRgb> FColours;
    TPictureImage FImage;
    std::vector<uint64_t> FBounds; // the first cell of each column, then the cells' end
    std::vector<uint64_t> FInverse; // per column of 2 to 2^32 cells: 2^64 / cells, rounded up
    std::vector<TSum> FSums;       // per logical column
    std::vector<TSum> FPrefix;     // of the run being added
    uint64_t FAt = 0;              // the next cell a run starts at
    size_t FColumn = 0;            // the column FAt lies in

    void AddRun(const uint32_t* cells, int cellCount, int64_t repeat);
    void AddAcross(const uint32_t* cells, int cellCount, uint64_t length);
    TSum SumOf(const uint32_t* cells, uint64_t count) const;
    // Symbols past the colours (none in a run's own tape) take the last.
    TRgb ColourOf(uint32_t symbol) const { return FColours[std::min<size_t>(symbol, FColours.size() - 1)]; }
};

// Draws the run that fresh (standing where the run starts) makes with the given
// engine, to the end that end (the same run's machine, its fields up to date)
// and endTape (its engine, if it keeps the tape; else null) reached. The tape's
// columns end at end's tape. Returns false, drawing no further, once stop()
// says so. The picture is the same for every engine.
bool DrawRun(TPictureCanvas& canvas, const TPictureGrid& grid, TFastMachine& fresh, TEngineKind engine,
             const TFastMachine& end, const TEngine* endTape, const std::function<bool()>& stop = {});

// The cells from 0 to the farthest the run reached, for machine and engine at its end
// (engine null where it keeps no tape): the tape, and the cell the head last moved onto.
uint64_t CellsReached(const TFastMachine& machine, const TEngine* engine);

// The legend: a line per symbol ("Zeichen S: #RRGGBB", the blank marked), then the head's and the margin's.
std::string PictureLegend(const TFastMachine& machine);
