/*
 * Stretches a picture over the widget and turns mouse input into callbacks that carry widget
 * pixels. A left press remembers its row, moving far enough turns the press into a band, and the
 * release reports either that band or a click.
 */
#include "RunPictureView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {
// A press that moves less than this is a click, not a band.
constexpr int DragDistance = 4;
constexpr int MarkWidth = 6;
} // namespace

TRunPictureView::TRunPictureView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only while a button is held, and OnPointed would miss
    // plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(80, 60);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TRunPictureView::SetPicture(QImage picture)
{
    FPicture = std::move(picture);
    update();
}

void TRunPictureView::MarkRow(std::optional<int> row)
{
    if (row == FMarked)
        return;
    // Only the marks' rows are painted again: this comes with every tick of a run.
    for (const std::optional<int>& at : {FMarked, row})
        if (at)
            update(0, *at, width(), 1);
    FMarked = row;
}

void TRunPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Drawn for this size; an older picture stretches until the new one is there.
    painter.drawImage(rect(), FPicture);
    if (FMarked) {
        const QColor mark(0, 0, 160);
        painter.fillRect(0, *FMarked, MarkWidth, 1, mark);
        painter.fillRect(width() - MarkWidth, *FMarked, MarkWidth, 1, mark);
    }
    if (FPressedY && FDraggedY) {
        const int top = std::min(*FPressedY, *FDraggedY), bottom = std::max(*FPressedY, *FDraggedY);
        painter.setPen(QColor(0, 0, 160));
        painter.setBrush(QColor(0, 0, 160, 40));
        painter.drawRect(0, top, width() - 1, bottom - top);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TRunPictureView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    FPressedY = event->position().toPoint().y();
    FDraggedY.reset();
}

void TRunPictureView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // After a press at row 50, row 52 is still a click and row 54 starts a band. Once started it
    // stays a band, even if the pointer comes back to row 50. Moves go on arriving outside the
    // widget while the button is down, hence the clamp.
    if (FPressedY && (FDraggedY || std::abs(at.y() - *FPressedY) >= DragDistance)) {
        FDraggedY = std::clamp(at.y(), 0, height() - 1);
        update();
    }
    if (OnPointed)
        OnPointed(at.x(), at.y());
}

void TRunPictureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FPressedY)
        return QWidget::mouseReleaseEvent(event);
    // The gesture is cleared before the callbacks run, so whatever they set off finds no band left
    // to paint.
    const int from = *FPressedY;
    const std::optional<int> to = FDraggedY;
    FPressedY.reset();
    FDraggedY.reset();
    update();
    // Upward drags are put in order: pressed at 90 and released at 40 reports 40 to 90.
    if (to && OnBand)
        OnBand(std::min(from, *to), std::max(from, *to));
    else if (!to && OnClicked)
        OnClicked(from);
}

void TRunPictureView::wheelEvent(QWheelEvent* event)
{
    // Scrolling without Ctrl is left to the base class, which lets it pass on to the parent.
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0 || !OnZoom)
        return QWidget::wheelEvent(event);
    OnZoom(event->position().toPoint().y(), event->angleDelta().y() > 0);
}

void TRunPictureView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResized)
        OnResized();
}
