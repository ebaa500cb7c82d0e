#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

// Shows the picture of a run and tells what the pointer does to it, in pixel rows and
// columns of the picture: the window knows which steps and cells those are.
class TRunPictureView : public QWidget {
    Q_OBJECT
public:
    explicit TRunPictureView(QWidget* parent = nullptr);

    void SetPicture(QImage picture);
    const QImage& Picture() const { return FPicture; }
    // The row of the machine's step, marked at the picture's edges; none if not drawn.
    void MarkRow(std::optional<int> row);

    std::function<void(int x, int y)> OnPointed;
    std::function<void(int y)> OnClicked;
    std::function<void(int fromY, int toY)> OnBand;
    std::function<void(int y, bool in)> OnZoom; // Ctrl+wheel
    std::function<void()> OnResized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage FPicture;
    std::optional<int> FMarked;
    std::optional<int> FPressedY, FDraggedY;
};
