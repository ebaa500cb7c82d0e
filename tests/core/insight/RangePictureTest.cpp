// The picture of a stretch of a run and the cell pointed at in it, against the whole
// run's picture and against plain stepping.
#include "RangePicture.h"

#include "MachineFields.h"
#include "RandomMachines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

std::unique_ptr<TFastMachine> Fast(const TQuendal& machine) { return std::make_unique<TFastMachine>(machine); }

// The random machine m stepped to its halt or to steps.
std::unique_ptr<TQuendal> SteppedTo(const TProgramAndTape& m, int64_t steps)
{
    auto machine = Loaded(m.program, m.tape);
    while (machine->Steps < steps && !machine->Halted)
        machine->Step();
    return machine;
}

std::vector<uint8_t> Row(const TRangePicture& picture, int y)
{
    const auto* first = picture.Pixels.data() + size_t(y) * size_t(picture.Grid.Width()) * 3;
    return {first, first + size_t(picture.Grid.Width()) * 3};
}

} // namespace

TEST(PictureGrid, findsTheMomentOfARowAndTheCellOfAPixel)
{
    struct TCase {
        int width, height;
        int64_t steps;
        uint64_t cells;
        int64_t first;
        std::vector<int64_t> momentsOfRows; // row by row
        std::vector<int64_t> cellsOfPixels; // column by column
    };
    const TCase cases[] = {
        // Bands of 2 rows and blocks of 3 pixels, with a margin below and right.
        {10, 11, 4, 3, 0, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, -1}, {0, 0, 0, 1, 1, 1, 2, 2, 2, -1}},
        // A range of steps: the same bands from its first step.
        {4, 6, 9, 4, 7, {0, 0, 1, 1, 2, 2}, {0, 1, 2, 3}},
        // Sampled rows and averaged columns.
        {3, 4, 30, 7, 0, {0, 1, 2, 3}, {0, 2, 4}},
    };
    for (const TCase& c : cases) {
        const TPictureGrid grid(c.width, c.height, c.steps, c.cells, c.first);
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(grid.MomentAtRow(y), c.momentsOfRows[size_t(y)]) << "row " << y << " of " << c.height;
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(grid.CellAtPixel(x), c.cellsOfPixels[size_t(x)]) << "pixel " << x << " of " << c.width;
        EXPECT_EQ(grid.MomentAtRow(-1), -1);
        EXPECT_EQ(grid.Moments().front(), std::min(c.first, c.steps));
        EXPECT_EQ(grid.Moments().back(), c.steps);
    }
    // Sampled from a first step: row i shows first + i * span / (rows - 1), rounded down.
    const TPictureGrid sampled(5, 4, 1000, 5, 100);
    EXPECT_EQ(sampled.Moments(), std::vector<int64_t>({100, 400, 700, 1000}));
}

TEST(RangePicture, showsTheRowsOfTheWholeRunsPictureForItsSteps)
{
    int compared = 0;
    for (unsigned seed = 0; seed < 60; ++seed) {
        std::mt19937 random(seed);
        const TProgramAndTape m = RandomMachine(random);
        const auto end = SteppedTo(m, 40);
        const int64_t steps = end->Steps;
        if (steps < 3)
            continue;
        const auto endFast = Fast(*end);
        const int width = 3 * int(CellsReached(*endFast, nullptr)) + 2;
        // One row a step: the whole run's picture holds every step's row.
        const auto whole = DrawRange(width, int(steps + 1), *Fast(*Loaded(m.program, m.tape)), *endFast, 0, steps);
        ASSERT_TRUE(whole);
        const int64_t first = int64_t(random() % uint64_t(steps)), last = first + 1 + int64_t(random() % uint64_t(steps - first));
        for (const int height : {int(last - first + 1), 3}) {
            const auto range = DrawRange(width, height, *Fast(*Loaded(m.program, m.tape)), *endFast, first, last);
            ASSERT_TRUE(range);
            EXPECT_EQ(range->Grid.Moments().front(), first);
            EXPECT_EQ(range->Grid.Moments().back(), last);
            for (int y = 0; y < height; ++y) {
                const int64_t moment = range->Grid.MomentAtRow(y);
                if (moment < 0) { // below the last band
                    EXPECT_EQ(Row(*range, y), std::vector<uint8_t>(size_t(width) * 3, MarginColour.R));
                    continue;
                }
                const int64_t step = range->Grid.Moments()[size_t(moment)];
                EXPECT_EQ(Row(*range, y), Row(*whole, int(step))) << "seed " << seed << " step " << step;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 200);
}

TEST(RangePicture, stopsWhenAsked)
{
    std::mt19937 random(7);
    const TProgramAndTape m = RandomMachine(random);
    const auto end = Fast(*SteppedTo(m, 20));
    EXPECT_FALSE(DrawRange(50, 50, *Fast(*Loaded(m.program, m.tape)), *end, 0, end->Steps(), [] { return true; }));
}

TEST(RunProbe, tellsEveryCellAtEveryStepAsSteppingLeavesItInAnyOrder)
{
    int asked = 0, again = 0;
    for (unsigned seed = 0; seed < 80; ++seed) {
        std::mt19937 random(seed);
        const TProgramAndTape m = RandomMachine(random);
        std::vector<TLineList> tapes; // after each step
        auto machine = Loaded(m.program, m.tape);
        tapes.push_back(machine->Tape);
        while (machine->Steps < 50 && !machine->Halted) {
            machine->Step();
            tapes.push_back(machine->Tape);
        }
        const std::string blank = machine->Blank;
        int made = 0;
        TRunProbe probe;
        // Forwards, backwards and to where it stands.
        for (int i = 0; i < 12; ++i) {
            const auto step = size_t(random() % tapes.size());
            const TLineList& tape = tapes[step];
            if (probe.NeedsFresh(int64_t(step))) {
                probe.Start(Fast(*Loaded(m.program, m.tape)));
                ++made;
            }
            for (size_t cell = 0; cell < tape.size() + 2; ++cell) {
                EXPECT_EQ(probe.SymbolAt(int64_t(step), cell).value_or("?"), cell < tape.size() ? tape[cell] : blank)
                    << "seed " << seed << " step " << step << " cell " << cell;
                ++asked;
            }
        }
        again += made > 1;
    }
    EXPECT_GT(asked, 1000);
    EXPECT_GT(again, 40) << "steps before the last asked start afresh";
}

TEST(RunProbe, stopsWhenAskedAndGoesOnFromThereLater)
{
    // Sweeps over a growing row of 1s: 100,000 steps take a few slices.
    const TLineList sweeper = {"*l\t<\t<,r\tr", "l\t1\t1,l\tl", "r\t1\t1,r\tr", "r\t_\t1,l\tl"};
    TRunProbe probe;
    probe.Start(Fast(*Loaded(sweeper, {"<", "_"})));
    int asked = 0;
    EXPECT_FALSE(probe.SymbolAt(100'000, 0, [&] { return ++asked > 1; }));
    EXPECT_FALSE(probe.NeedsFresh(100'000)) << "it stands before the step asked";
    auto expected = Loaded(sweeper, {"<", "_"});
    while (expected->Steps < 100'000 && !expected->Halted)
        expected->Step();
    ASSERT_FALSE(expected->Halted);
    EXPECT_EQ(probe.SymbolAt(100'000, 0), expected->Tape[0]);
    EXPECT_EQ(probe.SymbolAt(100'000, expected->Tape.size()), "_");
    EXPECT_TRUE(probe.NeedsFresh(99'999));
}
