/*
 * Shows a picture that may be far larger than the pixels held for it. The scroll bars span the
 * whole picture, while FImage keeps one painted part; a new picture, a resize or a scroll leads to
 * EnsurePainted, which calls OnPartNeeded when the view reaches outside that part. Positions are
 * 64-bit and become int only for the scroll bars and for drawing.
 */
#include "TapeView.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {
int ClampToInt(int64_t value)
{
    // A negative value, from a view larger than the picture, becomes 0, which leaves nothing to
    // scroll.
    return static_cast<int>(std::clamp<int64_t>(value, 0, std::numeric_limits<int>::max()));
}

bool Contains(const TRect& outer, const TRect& inner)
{
    return inner.IsEmpty()
        || (outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right
            && inner.Bottom <= outer.Bottom);
}
} // namespace

void TImage::SetPicture(const TBitmap& bitmap)
{
    FHasPicture = true;
    FWidth = bitmap.Width();
    FHeight = bitmap.Height();
    FPart = bitmap.PaintRect();
    // The loop below reads each pixel as a QRgb and writes alpha, which needs this 32-bit format.
    FPixels = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    FPixels.setDevicePixelRatio(bitmap.Image().devicePixelRatio());
    // The picture's background (its bottom-left pixel, white) is transparent.
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < FPixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(FPixels.scanLine(y));
        std::replace(line, line + FPixels.width(), white, qRgba(0, 0, 0, 0));
    }
}

TTapeView::TTapeView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setSingleStep(8);
    UpdateScrollBars();
}

void TTapeView::SetPicture(const TBitmap& bitmap)
{
    FImage.SetPicture(bitmap);
    UpdateScrollBars();
    viewport()->update();
    EnsurePainted();
}

TRect TTapeView::VisiblePart() const
{
    // Scrolled to 0, the view starts at -4, in the margin before the picture.
    const int64_t left = int64_t{horizontalScrollBar()->value()} - FImage.Left();
    const int64_t top = int64_t{verticalScrollBar()->value()} - FImage.Top();
    return {left, top, left + viewport()->width(), top + viewport()->height()};
}

void TTapeView::UpdateScrollBars()
{
    const QSize visible = viewport()->size();
    const int64_t right = FImage.Left() + FImage.Width();
    const int64_t bottom = FImage.Top() + FImage.Height();
    // A picture 1000 wide in a view of 300 gives 1004 - 300 = 704, where the visible part ends
    // exactly at 1000.
    horizontalScrollBar()->setRange(0, ClampToInt(right - visible.width()));
    horizontalScrollBar()->setPageStep(visible.width());
    verticalScrollBar()->setRange(0, ClampToInt(bottom - visible.height()));
    verticalScrollBar()->setPageStep(visible.height());
}

void TTapeView::EnsurePainted()
{
    // OnPartNeeded may call SetPicture, which comes back here; FAsking stops that from asking
    // again without end.
    if (!FImage.HasPicture() || FAsking || !OnPartNeeded)
        return;
    // Cut to the picture, since the margin around it never has pixels and would otherwise count as
    // missing.
    TRect wanted = VisiblePart();
    wanted.Left = std::max<int64_t>(wanted.Left, 0);
    wanted.Top = std::max<int64_t>(wanted.Top, 0);
    wanted.Right = std::min(wanted.Right, FImage.Width());
    wanted.Bottom = std::min(wanted.Bottom, FImage.Height());
    if (Contains(FImage.Part(), wanted))
        return;
    FAsking = true;
    OnPartNeeded();
    FAsking = false;
}

void TTapeView::paintEvent(QPaintEvent*)
{
    if (FImage.Pixels().isNull())
        return;
    const TRect visible = VisiblePart();
    const TRect& part = FImage.Part();
    constexpr int64_t far = 1 << 24;
    if (std::abs(part.Left - visible.Left) > far || std::abs(part.Top - visible.Top) > far)
        return; // pixels of a part nowhere near the view
    // A part starting at 500 in a view starting at 200 is drawn at 300. The bound above keeps both
    // differences within int.
    const QPoint at(static_cast<int>(part.Left - visible.Left), static_cast<int>(part.Top - visible.Top));
    QPainter painter(viewport());
    painter.drawImage(at, FImage.Pixels());
}

void TTapeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    EnsurePainted();
}

void TTapeView::scrollContentsBy(int, int)
{
    EnsurePainted();
    viewport()->update();
}
