// A row drawn from runs of blocks, however the runs are cut, against the mean of each
// column's cells laid out one by one.
#include "RunPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct TRun {
    std::vector<uint32_t> Cells;
    int64_t Repeat;
};

// Columns as the grid cuts them, each the rounded mean of its cells' colours.
std::vector<uint8_t> MeanRow(const TPictureGrid& grid, const std::vector<TRgb>& colours,
                             const std::vector<uint32_t>& tape)
{
    std::vector<uint8_t> row;
    for (int x = 0; x < grid.Width(); ++x) // blocks that do not fill the width leave a margin
        row.insert(row.end(), {MarginColour.R, MarginColour.G, MarginColour.B});
    for (int column = 0; column < grid.Columns(); ++column) {
        uint64_t r = 0, g = 0, b = 0;
        const uint64_t from = grid.FirstCell(column), to = grid.FirstCell(column + 1);
        for (uint64_t cell = from; cell < to; ++cell) {
            const TRgb colour = colours[cell < tape.size() ? tape[cell] : 0];
            r += colour.R, g += colour.G, b += colour.B;
        }
        const uint64_t n = to - from;
        for (int x = grid.FirstPixel(column); x < grid.FirstPixel(column + 1); ++x) {
            row[size_t(x) * 3] = uint8_t((r + n / 2) / n);
            row[size_t(x) * 3 + 1] = uint8_t((g + n / 2) / n);
            row[size_t(x) * 3 + 2] = uint8_t((b + n / 2) / n);
        }
    }
    return row;
}

} // namespace

TEST(PictureCanvas, aRowOfRunsIsTheMeanOfItsCellsPerColumn)
{
    const std::vector<TRgb> colours = {BlankColour, {0, 0, 0}, {0xE6, 0x9F, 0x00}, {0x56, 0xB4, 0xE9}};
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        // Runs of one cell repeated, of blocks repeated, and of loose cells that span columns.
        std::vector<TRun> runs;
        std::vector<uint32_t> tape;
        const int count = 1 + int(random() % 12);
        for (int i = 0; i < count; ++i) {
            TRun run;
            const int kind = int(random() % 3);
            const int cellCount = kind == 0 ? 1 : 1 + int(random() % (kind == 1 ? 5 : 60));
            for (int c = 0; c < cellCount; ++c)
                run.Cells.push_back(uint32_t(random() % colours.size()));
            // Now and then long runs, so that columns average up to millions of cells.
            const int64_t most = trial % 10 == 0 ? 200'000 : 40;
            run.Repeat = kind == 2 ? 1 : 1 + int64_t(random() % most);
            for (int64_t r = 0; r < run.Repeat; ++r)
                tape.insert(tape.end(), run.Cells.begin(), run.Cells.end());
            runs.push_back(std::move(run));
        }
        // The grid may end before the runs do, or after them (blanks to the end).
        const uint64_t cells = std::max<uint64_t>(1, uint64_t(std::max<int64_t>(0, int64_t(tape.size()) + int64_t(random() % 21) - 10)));
        const int width = 1 + int(random() % 50);
        const TPictureGrid grid(width, 1, 0, cells);
        TPictureCanvas canvas(grid, colours);
        canvas.Draw(0, [&](const TTapeRunVisit& visit) {
            for (const TRun& run : runs)
                visit(run.Cells.data(), int(run.Cells.size()), run.Repeat);
        }, -1);
        ASSERT_EQ(canvas.Pixels(), MeanRow(grid, colours, tape))
            << "trial " << trial << ", " << cells << " cells in " << width << " pixels";
    }
}
