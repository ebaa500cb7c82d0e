#pragma once

#include "Canvas.h"

#include <QImage>

// A picture painted through TCanvas into a QImage. It may keep only a part of
// the picture (KeepPart), so a view of a picture far wider than any image Qt
// can hold needs pixels only for what it shows.
class TBitmap : public TCanvas {
public:
    // Keep only this part of every picture from now on, clipped to the picture.
    void KeepPart(const TRect& part);
    void KeepAll();
    // Device pixels per picture pixel from now on: the picture keeps its size and places,
    // and its pixels match the screen's (2 with QT_SCALE_FACTOR=2), so cells and text stay crisp.
    void SetDevicePixelRatio(qreal ratio);

    void SetSize(int64_t width, int64_t height) override;
    int64_t Width() const override { return FWidth; }
    int64_t Height() const override { return FHeight; }
    TRect PaintRect() const override { return FKept; }

    void SetBrushColor(TColor color) override { FBrush = color; }
    void FillRect(const TRect& rect) override;
    void TextRect(const TRect& clip, int64_t x, int64_t y, const std::string& text) override;

    // Pixels of the kept part at the device pixel ratio (which the image carries); device
    // pixel (0, 0) is the picture's point PaintRect().Left/Top.
    const QImage& Image() const { return FImage; }

private:
    int64_t FWidth = 0;
    int64_t FHeight = 0;
    bool FKeepAll = true;
    TRect FWanted;
    TRect FKept;
    QImage FImage;
    TColor FBrush = clWhite;
    qreal FRatio = 1;

    // rect clipped to the kept part, in the image's logical coordinates.
    QRect ToImage(const TRect& rect) const;
    // A logical rectangle of the image in device pixels.
    QRect ToDevice(const QRect& logical) const;
};
