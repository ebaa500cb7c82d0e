#pragma once

#include "Bitmap.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <functional>

// The picture shown in the tape view. Like an image control it sits at a fixed
// place in the scroll box and takes its picture's size; it keeps pixels only for
// the part of the picture that was painted, with white taken as transparent.
class TImage {
public:
    int Left() const { return 4; }
    int Top() const { return 4; }
    int64_t Width() const { return FHasPicture ? FWidth : 30; }
    int64_t Height() const { return FHasPicture ? FHeight : 69; }
    bool HasPicture() const { return FHasPicture; }
    const TRect& Part() const { return FPart; }
    const QImage& Pixels() const { return FPixels; }

    void SetPicture(const TBitmap& bitmap);

private:
    bool FHasPicture = false;
    int64_t FWidth = 0;
    int64_t FHeight = 0;
    TRect FPart;
    QImage FPixels;
};

// The scroll box around the tape picture. Its scroll extent is the image's
// place and size, however wide; it never scrolls by itself, and when the user
// scrolls to a part that has no pixels yet it asks for them (OnPartNeeded).
class TTapeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TTapeView(QWidget* parent = nullptr);

    TImage* Image() { return &FImage; }
    // Called when the visible part of the picture has not been painted.
    std::function<void()> OnPartNeeded;

    // Shows a copy of the bitmap's picture.
    void SetPicture(const TBitmap& bitmap);
    // The part of the picture the view shows, in the picture's coordinates.
    TRect VisiblePart() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    TImage FImage;
    bool FAsking = false;

    void UpdateScrollBars();
    void EnsurePainted();
};
