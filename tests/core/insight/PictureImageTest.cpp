// A picture's pixels kept as colour numbers while the colours are few: every pixel
// must read back as painted, before and after the change to three bytes a pixel.
#include "PictureImage.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// Packs a colour into one number so that a set can count it: {1, 2, 3} becomes 0x010203.
uint32_t Key(TRgb colour) { return uint32_t(colour.R) << 16 | uint32_t(colour.G) << 8 | colour.B; }

} // namespace

TEST(PictureImage, paintedStretchesAndCopiedRowsReadBackAsPaintedAtAnyNumberOfColours)
{
    // The fill counts as a colour too, so 255 pool colours can bring the image to 256 and 256 can
    // bring it to 257, one past what a byte can number.
    for (const int pool : {1, 3, 255, 256, 257, 2000}) {
        std::mt19937 random{unsigned(pool)};
        const int width = 1 + int(random() % 70), height = 1 + int(random() % 40);
        // Colours that collide in a small hash table as well as far-apart ones.
        std::vector<TRgb> colours;
        // 37 is odd, so red differs for the first 256 entries; after that green goes up by one. No
        // two entries are equal, and none equals the fill, whose green is 191.
        for (int i = 0; i < pool; ++i)
            colours.push_back({uint8_t(i * 37), uint8_t(i >> 8), uint8_t(i % 3 == 0 ? 0 : random() % 256)});
        const TRgb fill{191, 191, 191};
        TPictureImage image(width, height, fill);
        std::vector<TRgb> expected(size_t(width) * size_t(height), fill);
        // Colours are only added, never taken out, even when painted over: the image is expected
        // to count what was ever painted.
        std::set<uint32_t> used{Key(fill)};
        // Every colour of the pool once, then random stretches and copies of rows.
        for (int i = 0; i < pool + 400; ++i) {
            const int y = int(random() % unsigned(height));
            if (i >= pool && random() % 8 == 0) {
                const int from = int(random() % unsigned(height));
                image.CopyRow(from, y);
                std::copy_n(expected.begin() + from * width, width, expected.begin() + y * width);
                continue;
            }
            // The ends run from 0 to width inclusive and the right one is excluded, so stretches
            // can touch both edges or be empty. An empty one must not use up a colour number.
            const int a = int(random() % unsigned(width + 1)), b = int(random() % unsigned(width + 1));
            const TRgb colour = colours[size_t(i < pool ? i : int(random() % unsigned(pool)))];
            image.Fill(y, std::min(a, b), std::max(a, b), colour);
            std::fill(expected.begin() + y * width + std::min(a, b), expected.begin() + y * width + std::max(a, b), colour);
            if (a != b)
                used.insert(Key(colour));
        }
        EXPECT_EQ(image.Paletted(), used.size() <= TPictureImage::MaxColours) << pool << " colours";
        const std::vector<uint8_t> rgb = image.Rgb();
        ASSERT_EQ(rgb.size(), expected.size() * 3);
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ((TRgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), expected[i]) << pool << " colours, pixel " << i;
            // A row holds one byte per pixel while paletted and three afterwards, so the index
            // depends on Paletted.
            const uint8_t* row = image.Row(int(i / size_t(width)));
            const size_t x = i % size_t(width);
            if (image.Paletted())
                ASSERT_EQ(image.Colours()[row[x]], expected[i]) << pool << " colours, pixel " << i;
            else
                ASSERT_EQ((TRgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]}), expected[i]) << pool << " colours, pixel " << i;
        }
    }
}

TEST(PictureImage, fromRgbKeepsEveryPixelAndPalettesUpTo256Colours)
{
    // The 600 pixels hold every colour at least twice. At 256 the image must still be paletted, so
    // no background colour may count as well.
    for (const int colours : {1, 256, 257}) {
        const int width = 30, height = 20;
        std::vector<uint8_t> rgb;
        for (int i = 0; i < width * height; ++i) {
            const int colour = i % colours;
            rgb.insert(rgb.end(), {uint8_t(colour), uint8_t(colour >> 8), 7});
        }
        const TPictureImage image = TPictureImage::FromRgb(width, height, rgb);
        EXPECT_EQ(image.Paletted(), colours <= 256) << colours;
        EXPECT_EQ(image.Rgb(), rgb) << colours;
    }
}
