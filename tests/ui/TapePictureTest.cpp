/*
 * Checks the tape picture pixel by pixel, both drawn whole and drawn for a kept part only. Cell i
 * starts at x = 5 + 27 * i and is 25 wide, with rows 1 to 14 filled, on a white ground 40 high;
 * the head's cell is yellow and the others silver. Partial and finer pictures are compared with
 * plain ones, so the same geometry must hold in each. A counting canvas shows that work depends on
 * the visible part and not on the tape's length.
 */
#include "Bitmap.h"
#include "QtTestApp.h"
#include "SampleMachine.h"
#include "TapePicture.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Silver = qRgb(192, 192, 192);
const QRgb Yellow = qRgb(255, 255, 0);

QRgb At(const TBitmap& bitmap, int x, int y)
{
    // Forces full opacity, as qRgb() gives, so that comparisons depend on the colour alone.
    return bitmap.Image().pixel(x, y) | 0xFF000000u;
}

// Checks every pixel of a fully kept picture of single-character symbols:
// white outside the cells, the cell colour in each cell away from its glyph, and
// inside the glyph's box only the cell colour or darker ink.
void ExpectPicture(const TBitmap& bitmap, size_t cells, int64_t position)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(bitmap.Width(), 27 * static_cast<int64_t>(cells) + 5);
    ASSERT_EQ(bitmap.Height(), 40);
    ASSERT_EQ(bitmap.Image().size(), QSize(bitmap.Width(), 40));
    int wrong = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            // For x = 35 this gives cell 1 at offset 3. For x = 30 the offset is 25, which is the
            // gap. Below x = 5 the division still yields 0, which is why inCell tests x >= 5
            // itself.
            const int i = (x - 5) / 27;
            const bool inCell = x >= 5 && (x - 5) % 27 < 25 && y >= 1 && y < 15;
            const QRgb cell = i == position ? Yellow : Silver;
            const QRgb pixel = At(bitmap, x, y);
            if (!inCell)
                wrong += pixel != White;
            else if ((x - 5) % 27 >= 12) // a single glyph ends well before
                wrong += pixel != cell;
            else
                wrong += pixel != cell && qGray(pixel) >= qGray(cell);
            // Raising the count to 2 at once keeps this report to a single pixel; otherwise each
            // following correct pixel would report again.
            if (wrong == 1) {
                ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

int CountColour(const TBitmap& bitmap, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < bitmap.Image().height(); ++y)
        for (int x = 0; x < bitmap.Image().width(); ++x)
            n += At(bitmap, x, y) == colour;
    return n;
}

} // namespace

TEST(TapePicture, emptyTapeIsFiveByFortyWhite)
{
    TBitmap bitmap;
    DrawTapePicture({}, 0, bitmap);
    ExpectPicture(bitmap, 0, 0);
}

TEST(TapePicture, sampleTapeHasItsCellsAndTheHeadCellYellow)
{
    // The first, an inner and the last of the 18 cells; the width is 27 * 18 + 5 = 491.
    for (const int64_t position : {int64_t{0}, int64_t{10}, int64_t{17}}) {
        SCOPED_TRACE(position);
        TBitmap bitmap;
        DrawTapePicture(SampleTapeLines(), position, bitmap);
        EXPECT_EQ(bitmap.Width(), 491);
        ExpectPicture(bitmap, 18, position);
    }
}

TEST(TapePicture, headOffTheTapeShowsNoYellowCell)
{
    const TLineList tape = SampleTapeLines();
    for (const int64_t position : {int64_t{-1}, static_cast<int64_t>(tape.size())}) {
        TBitmap bitmap;
        DrawTapePicture(tape, position, bitmap);
        EXPECT_EQ(CountColour(bitmap, Yellow), 0) << position;
        // Half of the 6300 pixels that 18 cells cover, which leaves room for the glyphs' ink.
        EXPECT_EQ(CountColour(bitmap, Silver) > 18 * 25 * 14 / 2, true);
    }
}

TEST(TapePicture, wideSymbolIsCutAtTheCellAndEmptySymbolIsAPlainBox)
{
    TBitmap bitmap;
    // The head is on the empty symbol, so the second cell must be yellow throughout, without a
    // trace of the wide text beside it.
    DrawTapePicture({"WWWWWWWWWW", ""}, 1, bitmap);
    int ink = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 59; ++x) {
            const bool first = x >= 5 && x < 30 && y >= 1 && y < 15;
            const bool second = x >= 32 && x < 57 && y >= 1 && y < 15;
            const QRgb pixel = At(bitmap, x, y);
            if (second)
                EXPECT_EQ(pixel, Yellow) << x << "," << y;
            else if (!first)
                EXPECT_EQ(pixel, White) << x << "," << y;
            else
                ink += pixel != Silver;
        }
    }
    EXPECT_GT(ink, 20); // the text is there, and it reaches the cell's right edge:
    bool inkAtRightEdge = false;
    for (int y = 1; y < 15; ++y)
        inkAtRightEdge |= At(bitmap, 29, y) != Silver || At(bitmap, 28, y) != Silver;
    EXPECT_TRUE(inkAtRightEdge);
}

TEST(TapePicture, keptPartMatchesTheWholePicturePixelForPixel)
{
    TLineList tape;
    for (int i = 0; i < 40; ++i)
        tape.push_back(std::to_string(i % 10));
    TBitmap whole;
    DrawTapePicture(tape, 17, whole);

    // Reaches above and below the picture, so the kept rectangle must be clipped to rows 0 to 40.
    // Cell 17 spans x = 464 to 488 and thus lies inside, so the yellow cell is compared too.
    const TRect part{100, -3, 700, 50};
    TBitmap kept;
    // The part has to be set before drawing, since it decides which pixels the bitmap holds.
    kept.KeepPart(part);
    DrawTapePicture(tape, 17, kept);
    EXPECT_EQ(kept.PaintRect(), (TRect{100, 0, 700, 40}));
    ASSERT_EQ(kept.Image().size(), QSize(600, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 600; ++x)
            ASSERT_EQ(At(kept, x, y), At(whole, x + 100, y)) << x + 100 << "," << y;
}

TEST(TapePicture, millionCellTapeKeepsOnlyTheVisiblePart)
{
    const int64_t far = 500000;
    const TLineList tape(1000000, "7");
    TBitmap kept;
    // Starts two pixels left of cell 500000, whose edge is at 13500005. Width() still reports the
    // whole tape, while the image holds only 640 columns.
    kept.KeepPart({27 * far + 3, 0, 27 * far + 3 + 640, 85});
    DrawTapePicture(tape, far + 2, kept);
    EXPECT_EQ(kept.Width(), 27000005);
    EXPECT_EQ(kept.Image().size(), QSize(640, 40));

    // The same cells near the start of a short tape look the same.
    TBitmap near;
    // Same offset to a cell edge, and the head again two cells further on, so both images must be
    // equal although the coordinates differ by millions.
    near.KeepPart({27 * 10 + 3, 0, 27 * 10 + 3 + 640, 85});
    DrawTapePicture(TLineList(40, "7"), 12, near);
    EXPECT_TRUE(kept.Image() == near.Image());
}

namespace {
// Counts what a painter does, so the work per picture can be seen.
class TCountingCanvas : public TCanvas {
public:
    TRect Part;
    int64_t FWidth = 0, FHeight = 0;
    int Fills = 0, Texts = 0;

    void SetSize(int64_t w, int64_t h) override { FWidth = w, FHeight = h; }
    int64_t Width() const override { return FWidth; }
    int64_t Height() const override { return FHeight; }
    // The painter learns from this rectangle which cells it needs to draw.
    TRect PaintRect() const override { return Part; }
    void SetBrushColor(TColor) override {}
    void FillRect(const TRect&) override { ++Fills; }
    void TextRect(const TRect& clip, int64_t, int64_t, const std::string&) override
    {
        ++Texts;
        // Right edges are exclusive, so a cell that merely touches the part counts as outside.
        EXPECT_FALSE(clip.Right <= Part.Left || clip.Left >= Part.Right) << "cell outside the part";
    }
};
} // namespace

TEST(TapePicture, paintsOnlyTheCellsThatMeetThePart)
{
    TCountingCanvas canvas;
    // Relative to the part's left edge, cells start at 5 + 27 * k. Those with k from -1, which
    // shows its last 3 columns, to 23, which starts at 626, meet the 645 columns: 25 cells, with
    // one either way allowed.
    canvas.Part = {27 * 700000, 0, 27 * 700000 + 645, 40};
    DrawTapePicture(TLineList(1000000, "x"), 0, canvas);
    EXPECT_GE(canvas.Texts, 24);
    EXPECT_LE(canvas.Texts, 26);
}

TEST(TapePicture, doubleDevicePixelRatioKeepsTheGeometryWithSharperText)
{
    const TLineList tape = {"1", "0", "W", "x"};
    TBitmap plain;
    DrawTapePicture(tape, 2, plain);
    TBitmap sharp;
    sharp.SetDevicePixelRatio(2);
    // Given in logical units. Four cells make a picture 113 wide, so the right edge is clipped
    // from 120 to 113, leaving 93 columns, or 186 device pixels.
    sharp.KeepPart({20, 0, 120, 40});
    DrawTapePicture(tape, 2, sharp);

    // The same picture in the same places: only the pixels are finer.
    EXPECT_EQ(sharp.Width(), plain.Width());
    EXPECT_EQ(sharp.Height(), 40);
    EXPECT_EQ(sharp.PaintRect(), (TRect{20, 0, 113, 40}));
    EXPECT_EQ(sharp.Image().devicePixelRatio(), 2.0);
    ASSERT_EQ(sharp.Image().size(), QSize(2 * 93, 80));

    int finer = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 20; x < 113; ++x) {
            const int i = (x - 5) / 27;
            const bool glyphBox = x >= 5 && (x - 5) % 27 < 12 && y >= 1 && y < 15;
            // The four device pixels that cover one logical pixel; x is shifted by 20 because the
            // image begins at the part's left edge.
            const QRgb block[] = {At(sharp, 2 * (x - 20), 2 * y), At(sharp, 2 * (x - 20) + 1, 2 * y),
                At(sharp, 2 * (x - 20), 2 * y + 1), At(sharp, 2 * (x - 20) + 1, 2 * y + 1)};
            if (!glyphBox) {
                for (const QRgb pixel : block)
                    ASSERT_EQ(pixel, At(plain, x, y)) << "cell " << i << " at " << x << "," << y;
                continue;
            }
            // Merely doubling the coarse picture would make the four pixels equal and leave this
            // count at 0.
            for (const QRgb pixel : block)
                finer += pixel != block[0];
        }
    }
    // The glyphs are drawn at the finer resolution, not blown up from the coarse picture.
    EXPECT_GT(finer, 20);
}
