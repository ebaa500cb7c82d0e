#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// Lets controls placed at fixed positions follow a window that grows beyond its designed size:
// each control keeps the geometry it had when added, moved and widened by the growth as told.
// A growth of zero puts every control back exactly where it was added.
class TGrowingLayout {
public:
    enum TFollow {
        Fixed = 0,
        MoveRight = 1,
        MoveDown = 2,
        GrowWidth = 4,
        GrowHeight = 8,
    };
    void Add(QWidget& widget, int follow);
    // Growth beyond the designed size in each direction; negative counts as none.
    void Apply(QSize growth);

private:
    struct TControl {
        QWidget* Widget;
        QRect Designed;
        int Follow;
    };
    std::vector<TControl> FControls;
};
