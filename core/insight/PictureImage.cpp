/*
 * Holds a picture as one byte per pixel, a number into a colour table, while the table has room.
 * When Fill meets a colour that no longer fits, ToRgb rewrites the picture as three bytes per
 * pixel, and later fills write colours directly. NumberOf assigns the numbers through a hash
 * table, and Rgb gives the same layout from either form.
 */
#include "PictureImage.h"

#include <algorithm>
#include <cstring>

TPictureImage::TPictureImage(int width, int height, TRgb fill)
    : FWidth(std::max(width, 0)), FHeight(std::max(height, 0)), FBytes(size_t(FWidth) * size_t(FHeight))
{
    FNumbers.fill(-1);
    NumberOf(fill); // number 0, which the bytes already are
}

TPictureImage TPictureImage::FromRgb(int width, int height, const std::vector<uint8_t>& rgb)
{
    // The first pixel serves as the fill colour; the size check avoids reading it from an empty
    // picture. rgb must hold three bytes for each pixel.
    TPictureImage image(width, height, width > 0 && height > 0 ? TRgb{rgb[0], rgb[1], rgb[2]} : TRgb{});
    for (int y = 0; y < image.FHeight; ++y)
        for (int x = 0; x < image.FWidth; ++x) {
            const uint8_t* pixel = &rgb[(size_t(y) * size_t(image.FWidth) + size_t(x)) * 3];
            image.Fill(y, x, x + 1, {pixel[0], pixel[1], pixel[2]});
        }
    return image;
}

const uint8_t* TPictureImage::Row(int y) const { return FBytes.data() + size_t(y) * RowBytes(); }

std::vector<uint8_t> TPictureImage::Rgb() const
{
    if (FRgbForm)
        return FBytes;
    std::vector<uint8_t> rgb(FBytes.size() * 3);
    for (size_t i = 0; i < FBytes.size(); ++i) {
        const TRgb colour = FColours[FBytes[i]];
        rgb[3 * i] = colour.R;
        rgb[3 * i + 1] = colour.G;
        rgb[3 * i + 2] = colour.B;
    }
    return rgb;
}

// Paints from up to but excluding to. Nothing is clipped, so the caller must keep the row and both
// ends inside the picture.
void TPictureImage::Fill(int y, int from, int to, TRgb colour)
{
    if (from >= to)
        return;
    if (!FRgbForm) {
        if (const int number = NumberOf(colour); number >= 0) {
            std::memset(FBytes.data() + size_t(y) * size_t(FWidth) + size_t(from), number, size_t(to - from));
            return;
        }
        ToRgb();
    }
    uint8_t* pixel = FBytes.data() + (size_t(y) * size_t(FWidth) + size_t(from)) * 3;
    for (int x = from; x < to; ++x, pixel += 3) {
        pixel[0] = colour.R;
        pixel[1] = colour.G;
        pixel[2] = colour.B;
    }
}

// from and to must differ, since memcpy does not allow overlapping ranges.
void TPictureImage::CopyRow(int from, int to)
{
    const size_t bytes = RowBytes();
    std::memcpy(FBytes.data() + size_t(to) * bytes, FBytes.data() + size_t(from) * bytes, bytes);
}

// Gives the colour's number, entering it on first use, or -1 when the table is full and the colour
// is new. A repeat of the last colour skips the search.
int TPictureImage::NumberOf(TRgb colour)
{
    const uint32_t key = uint32_t(colour.R) | uint32_t(colour.G) << 8 | uint32_t(colour.B) << 16;
    if (key == FLastKey)
        return FLastNumber;
    // The shift keeps the top 10 bits of the product, a slot from 0 to 1023. Occupied slots are
    // stepped over, wrapping at the end, until the key or a free slot turns up.
    uint32_t slot = (key * 2654435761u) >> 22;
    while (FNumbers[slot] >= 0 && FKeys[slot] != key)
        slot = (slot + 1) % Slots;
    if (FNumbers[slot] < 0) {
        if (FColours.size() == MaxColours)
            return -1;
        FKeys[slot] = key;
        FNumbers[slot] = int16_t(FColours.size());
        FColours.push_back(colour);
    }
    FLastKey = key;
    FLastNumber = uint8_t(FNumbers[slot]);
    return FLastNumber;
}

void TPictureImage::ToRgb()
{
    // Must come before the next two lines: Rgb() looks colours up in FColours, and with FRgbForm
    // set it would return the numbers unconverted.
    FBytes = Rgb();
    FRgbForm = true;
    FColours.clear();
}
