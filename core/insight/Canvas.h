#pragma once

#include <cstdint>
#include <string>

// Pixel geometry is 64-bit: a long tape's picture outgrows 32-bit widths.
struct TRect {
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Right = 0; // exclusive
    int64_t Bottom = 0; // exclusive

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
};

struct TColor {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;

    bool operator==(const TColor&) const = default;
};

inline constexpr TColor clWhite{255, 255, 255};
inline constexpr TColor clSilver{192, 192, 192};
inline constexpr TColor clYellow{255, 255, 0};

// A surface to paint a picture on, in the picture's own coordinates. A canvas
// may keep only part of the picture (what a view shows of it); painters ask
// PaintRect and may skip everything outside it.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    virtual void SetSize(int64_t width, int64_t height) = 0;
    virtual int64_t Width() const = 0;
    virtual int64_t Height() const = 0;
    // The part of the picture that is kept; never larger than the picture.
    virtual TRect PaintRect() const = 0;

    virtual void SetBrushColor(TColor color) = 0;
    virtual void FillRect(const TRect& rect) = 0;
    // UTF-8 text, top-left corner at (x, y), clipped to clip, on an opaque
    // background of the brush colour that covers all of clip.
    virtual void TextRect(const TRect& clip, int64_t x, int64_t y, const std::string& text) = 0;
};
