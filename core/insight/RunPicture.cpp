#include "RunPicture.h"

#include "Messages.h"
#include "RunSlices.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>

namespace {

// Okabe and Ito's colours without vermilion, which the head's red would hide,
// then Tol's muted ones for machines with many symbols.
constexpr TRgb Palette[] = {{0x00, 0x00, 0x00}, {0xE6, 0x9F, 0x00}, {0x56, 0xB4, 0xE9}, {0x00, 0x9E, 0x73},
                            {0xF0, 0xE4, 0x42}, {0x00, 0x72, 0xB2}, {0xCC, 0x79, 0xA7}, {0x33, 0x22, 0x88},
                            {0xDD, 0xCC, 0x77}, {0x88, 0x22, 0x55}, {0x44, 0xAA, 0x99}, {0x99, 0x99, 0x33}};

// A few milliseconds of work at full speed, as quendal-run's slices.
constexpr int64_t FirstSlice = int64_t(1) << 21;

std::string HexColour(TRgb colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.R, colour.G, colour.B);
    return text;
}

} // namespace

std::vector<uint32_t> SymbolsInOrder(const TFastMachine& machine)
{
    std::vector<bool> seen(machine.SymbolCount());
    std::vector<uint32_t> order;
    const auto add = [&](uint32_t symbol) {
        if (!seen[symbol]) {
            seen[symbol] = true;
            order.push_back(symbol);
        }
    };
    add(0);
    machine.ForEachSymbol(add);
    // A symbol only read never shows, nor what the end state's line (often empty) would write.
    for (const TFastProgram::TInstructionIds& instruction : machine.Program().Instructions)
        if (machine.StateName(instruction.State) != machine.EndState())
            add(instruction.Write);
    return order;
}

std::vector<TRgb> SymbolColours(const TFastMachine& machine)
{
    const std::vector<uint32_t> order = SymbolsInOrder(machine);
    std::vector<TRgb> colours(machine.SymbolCount(), BlankColour);
    for (size_t i = 1; i < order.size(); ++i)
        colours[order[i]] = Palette[(i - 1) % std::size(Palette)];
    return colours;
}

std::string PictureLegend(const TFastMachine& machine)
{
    const std::vector<TRgb> colours = SymbolColours(machine);
    std::string legend;
    for (const uint32_t symbol : SymbolsInOrder(machine))
        legend += msg::FormatAll(symbol == 0 ? msg::PictureLegendBlank : msg::PictureLegendSymbol,
                                 {machine.SymbolName(symbol), HexColour(colours[symbol])}) + '\n';
    legend += msg::Format(msg::PictureLegendHead, HexColour(HeadColour)) + '\n';
    legend += msg::Format(msg::PictureLegendMargin, HexColour(MarginColour)) + '\n';
    return legend;
}

TPictureGrid::TPictureGrid(int width, int height, int64_t steps, uint64_t cells, int64_t first)
    : FWidth(std::max(width, 1)), FHeight(std::max(height, 1)), FCells(std::max<uint64_t>(cells, 1))
{
    FColumns = int(std::min<uint64_t>(FCells, uint64_t(FWidth)));
    FBlock = FWidth / FColumns;
    first = std::clamp<int64_t>(first, 0, steps);
    const int64_t span = steps - first;
    if (span < FHeight) {
        FBand = FHeight / int(span + 1);
        for (int64_t step = first; step <= steps; ++step)
            FMoments.push_back(step);
        return;
    }
    FBand = 1;
    // i * span overflows 64 bits for the longest runs at a few hundred rows.
    const auto rows = __int128(std::max(FHeight - 1, 1));
    for (int row = 0; row < FHeight; ++row)
        FMoments.push_back(first + int64_t(__int128(row) * span / rows));
    assert(std::adjacent_find(FMoments.begin(), FMoments.end(), std::greater_equal<>()) == FMoments.end());
}

int TPictureGrid::FirstRow(size_t moment) const { return int(moment) * FBand; }

uint64_t TPictureGrid::FirstCell(int64_t column) const { return uint64_t(column) * FCells / uint64_t(FColumns); }

int64_t TPictureGrid::ColumnOf(uint64_t cell) const
{
    // The last column whose first cell is not past cell.
    return int64_t(((cell + 1) * uint64_t(FColumns) - 1) / FCells);
}

int TPictureGrid::FirstPixel(int column) const { return column * FBlock; }

int64_t TPictureGrid::MomentAtRow(int y) const
{
    const int64_t moment = y < 0 ? -1 : y / FBand;
    return moment < int64_t(FMoments.size()) ? moment : -1;
}

int64_t TPictureGrid::CellAtPixel(int x) const
{
    const int64_t column = x < 0 ? -1 : x / FBlock;
    return column >= 0 && column < FColumns ? int64_t(FirstCell(column)) : -1;
}

TPictureCanvas::TPictureCanvas(const TPictureGrid& grid, std::vector<TRgb> colours)
    : FGrid(grid), FColours(std::move(colours)), FImage(grid.Width(), grid.Height(), MarginColour),
      FSums(size_t(grid.Columns()))
{
    // Every row asks for every column's cells: a division each, once.
    FBounds.resize(size_t(grid.Columns()) + 1);
    for (int column = 0; column <= grid.Columns(); ++column)
        FBounds[size_t(column)] = grid.FirstCell(column);
    FInverse.resize(size_t(grid.Columns()));
    for (size_t column = 0; column < FInverse.size(); ++column)
        if (const uint64_t count = FBounds[column + 1] - FBounds[column]; count >= 2 && count <= UINT32_MAX)
            FInverse[column] = UINT64_MAX / count + 1;
}

// Most runs lie inside one column, where they add their block's sum repeat times;
// a run across columns is cut through sums over its block, so a column inside a
// run of a million equal blocks costs the same as one of a single cell.
void TPictureCanvas::AddRun(const uint32_t* cells, int cellCount, int64_t repeat)
{
    const uint64_t end = FBounds.back();
    const uint64_t length = std::min(uint64_t(cellCount) * uint64_t(repeat), end - std::min(FAt, end));
    if (length == 0)
        return;
    if (FAt + length <= FBounds[FColumn + 1] && length == uint64_t(cellCount) * uint64_t(repeat)) {
        FSums[FColumn] += SumOf(cells, uint64_t(cellCount)).Times(uint64_t(repeat));
        FAt += length;
    } else {
        AddAcross(cells, cellCount, length);
    }
    while (FColumn + 1 < FSums.size() && FAt >= FBounds[FColumn + 1])
        ++FColumn;
}

void TPictureCanvas::AddAcross(const uint32_t* cells, int cellCount, uint64_t length)
{
    const uint64_t start = FAt;
    if (cellCount == 1) { // the common long run: one symbol
        const TRgb colour = ColourOf(cells[0]);
        for (size_t column = FColumn; FAt < start + length; ++column) {
            const uint64_t to = std::min(FBounds[column + 1], start + length);
            FSums[column].Add(colour, to - FAt);
            FAt = to;
        }
        return;
    }
    if (length <= uint64_t(cellCount)) { // cells not in runs, as an engine has not taken them yet
        for (size_t column = FColumn; FAt < start + length; ++column) {
            const uint64_t to = std::min(FBounds[column + 1], start + length);
            FSums[column] += SumOf(cells + (FAt - start), to - FAt);
            FAt = to;
        }
        return;
    }
    FPrefix.assign(size_t(cellCount) + 1, TSum{});
    for (int i = 0; i < cellCount; ++i) {
        FPrefix[size_t(i) + 1] = FPrefix[size_t(i)];
        FPrefix[size_t(i) + 1].Add(ColourOf(cells[i]));
    }
    const TSum& block = FPrefix.back();
    const auto upTo = [&](uint64_t count) { // the sum of the run's first count cells
        const uint64_t whole = count / uint64_t(cellCount);
        TSum sum = block.Times(whole);
        sum += FPrefix[size_t(count - whole * uint64_t(cellCount))];
        return sum;
    };
    TSum low;
    for (size_t column = FColumn; FAt < start + length; ++column) {
        const uint64_t to = std::min(FBounds[column + 1], start + length);
        const TSum high = upTo(to - start);
        FSums[column] += high - low;
        low = high;
        FAt = to;
    }
}

TPictureCanvas::TSum TPictureCanvas::SumOf(const uint32_t* cells, uint64_t count) const
{
    TSum sum;
    for (uint64_t i = 0; i < count; ++i)
        sum.Add(ColourOf(cells[i]));
    return sum;
}

void TPictureCanvas::Draw(size_t moment, const std::function<void(const TTapeRunVisit&)>& forEachRun,
                          int64_t position)
{
    FAt = 0; // the sums are all zero: each was cleared as its pixels were drawn
    FColumn = 0;
    forEachRun([this](const uint32_t* cells, int cellCount, int64_t repeat) { AddRun(cells, cellCount, repeat); });
    const uint64_t end = FBounds.back();
    const uint32_t blank = 0;
    if (FAt < end)
        AddRun(&blank, 1, int64_t(end - FAt));

    const int64_t head = position >= 0 && uint64_t(position) < end ? FGrid.ColumnOf(uint64_t(position)) : -1;
    const int row = FGrid.FirstRow(moment);
    TRgb stretch, last = BlankColour;
    int from = 0;
    for (int column = 0; column < FGrid.Columns(); ++column) {
        const uint64_t count = FBounds[size_t(column) + 1] - FBounds[size_t(column)];
        TSum& sum = FSums[size_t(column)];
        // A sum below 2^32 over at most 2^32 cells divides exactly as a product with the
        // rounded-up inverse (the error stays below 1/count), at a fraction of a division's cost.
        const uint64_t inverse = FInverse[size_t(column)];
        const auto mean = [count, inverse](uint64_t total) {
            const uint64_t rounded = total + count / 2;
            return uint8_t(count == 1 ? total
                           : inverse != 0 && rounded <= UINT32_MAX ? uint64_t((unsigned __int128)rounded * inverse >> 64)
                                                                   : rounded / count);
        };
        // Stretches of one symbol are common (blanks, above all): a column of nothing but
        // the last column's colour needs no division.
        const bool asLast = sum.R == count * last.R && sum.G == count * last.G && sum.B == count * last.B;
        const TRgb colour = column == head ? HeadColour : asLast ? last : TRgb{mean(sum.R), mean(sum.G), mean(sum.B)};
        if (column != head)
            last = colour;
        sum = TSum{};
        // Neighbours mostly share their colour: a stretch of them is painted at once.
        if (column > 0 && colour != stretch) {
            FImage.Fill(row, from, FGrid.FirstPixel(column), stretch);
            from = FGrid.FirstPixel(column);
        }
        stretch = colour;
    }
    FImage.Fill(row, from, FGrid.FirstPixel(FGrid.Columns()), stretch);
    // The band's other rows repeat its first.
    for (int other = row + 1; other < FGrid.FirstRow(moment + 1); ++other)
        FImage.CopyRow(row, other);
}

uint64_t CellsReached(const TFastMachine& machine, const TEngine* engine)
{
    uint64_t length = 0;
    ForEachTapeRun(machine, engine, [&](const uint32_t*, int cellCount, int64_t repeat) {
        length += uint64_t(cellCount) * uint64_t(repeat);
    });
    // A step grows the tape when it reads a cell, so only the last move can leave the head past its end.
    return std::max(length, uint64_t(std::max<int64_t>(machine.Position() + 1, 0)));
}

bool DrawRun(TPictureCanvas& canvas, const TPictureGrid& grid, TFastMachine& fresh, TEngineKind engineKind,
             const TFastMachine& end, const TEngine* endTape, const std::function<bool()>& stop)
{
    const std::vector<int64_t>& moments = grid.Moments();
    const auto engine = MakeEngine(fresh, engineKind);
    TRunSlices slices(FirstSlice);
    // Asking may cost a system call (a signal pending?): a hundred times a second is soon enough.
    constexpr auto AskEvery = std::chrono::milliseconds(10);
    auto asked = std::chrono::steady_clock::now() - AskEvery;
    const auto stopAsked = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (!stop || now - asked < AskEvery)
            return false;
        asked = now;
        return stop();
    };
    for (size_t moment = 0; moment < moments.size(); ++moment) {
        const int64_t step = moments[moment];
        // The end is drawn as the run left it, breakpoint or edge of the tape included.
        if (step >= end.Steps()) {
            canvas.Draw(moment, [&](const TTapeRunVisit& visit) { ForEachTapeRun(end, endTape, visit); },
                        end.Position());
            continue;
        }
        while (engine->Steps() < step && !engine->Halted()) {
            if (stopAsked())
                return false;
            engine->Run(slices.Next(engine->Steps(), step));
            slices.Ran();
        }
        assert(engine->Steps() == step);
        engine->SyncFields();
        canvas.Draw(moment, [&](const TTapeRunVisit& visit) { ForEachTapeRun(fresh, engine.get(), visit); },
                    fresh.Position());
    }
    return !(stop && stop());
}
