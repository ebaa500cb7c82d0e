/*
 * Paints rectangles and text into a QImage that covers only the kept part of a picture. SetSize
 * works out that part from FWanted or the whole picture and allocates the image; the other size
 * and ratio setters store their value and call it again. FillRect and TextRect take picture
 * coordinates, which ToImage clips and shifts to the kept part; without an image they paint
 * nothing.
 */
#include "Bitmap.h"

#include "Application.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {
TRect Intersect(const TRect& a, const TRect& b)
{
    // Spans that do not meet give crossed edges: 0 to 2 and 5 to 9 give Left 5 and Right 2. An
    // empty result is therefore replaced by a default TRect.
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
        std::min(a.Bottom, b.Bottom)};
    return r.IsEmpty() ? TRect{} : r;
}

QColor ToQColor(TColor c) { return QColor(c.R, c.G, c.B); }
} // namespace

void TBitmap::KeepPart(const TRect& part)
{
    FKeepAll = false;
    FWanted = part;
    SetSize(FWidth, FHeight);
}

void TBitmap::KeepAll()
{
    FKeepAll = true;
    SetSize(FWidth, FHeight);
}

void TBitmap::SetDevicePixelRatio(qreal ratio)
{
    if (ratio <= 0 || ratio == FRatio)
        return;
    FRatio = ratio;
    // SetSize compares sizes only, so the image must go first: a length of 1 takes 2 device pixels
    // at ratio 1.5 and at 2, and the old image would keep its old ratio.
    FImage = QImage(); // new pixels at the new ratio
    SetSize(FWidth, FHeight);
}

void TBitmap::SetSize(int64_t width, int64_t height)
{
    FWidth = std::max<int64_t>(0, width);
    FHeight = std::max<int64_t>(0, height);
    const TRect whole{0, 0, FWidth, FHeight};
    FKept = FKeepAll ? whole : Intersect(FWanted, whole);
    const auto device = [this](int64_t length) { return static_cast<int64_t>(std::ceil(length * FRatio)); };
    const int64_t keptWidth = device(FKept.Right - FKept.Left);
    const int64_t keptHeight = device(FKept.Bottom - FKept.Top);
    constexpr int64_t most = 1 << 20; // far beyond any screen, far below what overflows an int
    const QSize size = keptWidth > most || keptHeight > most
        ? QSize()
        : QSize(static_cast<int>(keptWidth), static_cast<int>(keptHeight));
    // An image of unchanged size stays with its old pixels, so after the kept part moves the
    // picture has to be painted again.
    if (FImage.size() != size) {
        // A kept part Qt cannot allocate leaves a null image: painting is skipped.
        FImage = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
        if (!FImage.isNull()) {
            FImage.setDevicePixelRatio(FRatio);
            FImage.fill(Qt::white);
        }
    }
}

QRect TBitmap::ToImage(const TRect& rect) const
{
    const TRect r = Intersect(rect, FKept);
    if (r.IsEmpty() || FImage.isNull())
        return {};
    return QRect(static_cast<int>(r.Left - FKept.Left), static_cast<int>(r.Top - FKept.Top),
        static_cast<int>(r.Right - r.Left), static_cast<int>(r.Bottom - r.Top));
}

QRect TBitmap::ToDevice(const QRect& logical) const
{
    // Edges are rounded, not lengths, so neighbours meet without gap or overlap: at ratio 1.5 the
    // cells 0 and 1 become device pixels 0 to 1 and 2 to 2.
    const auto device = [this](int at) { return static_cast<int>(std::lround(at * FRatio)); };
    const QRect bounds(QPoint(0, 0), FImage.size());
    return QRect(QPoint(device(logical.left()), device(logical.top())),
        QPoint(device(logical.right() + 1) - 1, device(logical.bottom() + 1) - 1)).intersected(bounds);
}

void TBitmap::FillRect(const TRect& rect)
{
    const QRect target = ToDevice(ToImage(rect));
    if (target.isEmpty())
        return;
    const QRgb color = qRgb(FBrush.R, FBrush.G, FBrush.B);
    for (int y = target.top(); y <= target.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
        std::fill(line + target.left(), line + target.right() + 1, color);
    }
}

void TBitmap::TextRect(const TRect& clip, int64_t x, int64_t y, const std::string& text)
{
    const QRect target = ToImage(clip);
    if (target.isEmpty())
        return;
    QPainter painter(&FImage);
    // QPainter works in logical coordinates because the image carries the ratio, so target does
    // not go through ToDevice as in FillRect.
    painter.fillRect(target, ToQColor(FBrush));
    painter.setClipRect(target);
    painter.setFont(WindowFont());
    painter.setPen(QGuiApplication::palette().color(QPalette::WindowText));
    // Within the clip, so the offset fits an int whatever the picture's width.
    const QPoint origin(static_cast<int>(x - FKept.Left), static_cast<int>(y - FKept.Top));
    // drawText expects the baseline, while y is the top of the text.
    painter.drawText(origin + QPoint(0, painter.fontMetrics().ascent()), QString::fromUtf8(text));
}
