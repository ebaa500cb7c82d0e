/*
 * Places controls from the geometry recorded in Add, not from their present one, so repeated calls
 * of Apply do not add up.
 */
#include "GrowingLayout.h"

#include <QWidget>

#include <algorithm>

void TGrowingLayout::Add(QWidget& widget, int follow)
{
    FControls.push_back({&widget, widget.geometry(), follow});
}

void TGrowingLayout::Apply(QSize growth)
{
    const int dx = std::max(growth.width(), 0);
    const int dy = std::max(growth.height(), 0);
    for (const TControl& c : FControls) {
        const QPoint at = c.Designed.topLeft() + QPoint(c.Follow & MoveRight ? dx : 0, c.Follow & MoveDown ? dy : 0);
        // Controls that only move keep their own size: labels fit themselves to their text.
        if (!(c.Follow & (GrowWidth | GrowHeight))) {
            c.Widget->move(at);
            continue;
        }
        // A control added at 100 by 20 with GrowWidth becomes 150 by 20 for a growth of 50 by 30.
        const QSize size = c.Designed.size() + QSize(c.Follow & GrowWidth ? dx : 0, c.Follow & GrowHeight ? dy : 0);
        c.Widget->setGeometry(QRect(at, size));
    }
}
