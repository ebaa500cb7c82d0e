// The pixels of a picture, kept small: a byte a pixel, the number of its colour in a
// table, while at most 256 colours are in use (pictures of runs mostly use a few dozen,
// and a PNG takes the table as its palette); three bytes a pixel from the 257th on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TRgb {
    uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TRgb&) const = default;
};

class TPictureImage {
public:
    static constexpr std::size_t MaxColours = 256;

    // Every pixel fill.
    TPictureImage(int width, int height, TRgb fill);
    // The pixels of rgb: width * 3 bytes a row, top to bottom.
    static TPictureImage FromRgb(int width, int height, const std::vector<uint8_t>& rgb);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Paletted() const { return !FRgbForm; }
    // The colours the numbers stand for, while Paletted (a colour may be unused once painted over).
    const std::vector<TRgb>& Colours() const { return FColours; }
    // Row y: Width() colour numbers while Paletted, else Width() * 3 bytes of RGB.
    const uint8_t* Row(int y) const;
    // Every pixel as RGB, Width() * 3 bytes a row, top to bottom.
    std::vector<uint8_t> Rgb() const;

    // Paints pixels [from, to) of row y.
    void Fill(int y, int from, int to, TRgb colour);
    // Row to becomes a copy of row from.
    void CopyRow(int from, int to);

private:
    static constexpr uint32_t Slots = 1024; // open addressing, at most a quarter full
    int FWidth, FHeight;
    bool FRgbForm = false;
    std::vector<uint8_t> FBytes;
    std::vector<TRgb> FColours;
    std::array<uint32_t, Slots> FKeys{};
    std::array<int16_t, Slots> FNumbers;
    uint32_t FLastKey = UINT32_MAX; // pixels come in stretches of one colour
    uint8_t FLastNumber = 0;

    // The colour's number, added to the table where new; -1 when the table is full.
    int NumberOf(TRgb colour);
    void ToRgb();
    std::size_t RowBytes() const { return std::size_t(FWidth) * (FRgbForm ? 3 : 1); }
};
