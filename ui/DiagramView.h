#pragma once

#include "DiagramLayouter.h"

#include <QGraphicsView>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QAbstractGraphicsShapeItem;
class QGraphicsItem;
class QGraphicsSimpleTextItem;

// Draws a laid-out state diagram with Qt and highlights the machine's state and
// last instruction without a new layout. Scene units are Graphviz's points.
class TDiagramView : public QGraphicsView {
    Q_OBJECT
public:
    explicit TDiagramView(QWidget* parent = nullptr);

    void ShowDiagram(std::shared_ptr<const TDiagramResult> result);
    // The current state (by name) and the program line of the last executed instruction (0: none).
    void Highlight(const std::string& state, int64_t line);

    int HighlightedState() const { return FLitState; } // -1: none
    int HighlightedEdge() const { return FLitEdge; } // the edge whose label line is lit
    int64_t HighlightedLabelLine() const { return FLitLine; } // its program line; 0: none
    // Where an instruction's line of an edge label is drawn, in view coordinates.
    QPoint LabelLinePoint(size_t edge, size_t line) const;
    QPoint StatePoint(size_t state) const;
    double Zoom() const { return transform().m11() / ScreenScale; }

    void ZoomBy(double factor);
    void FitToWindow();

    // A click on an edge or a state: the program line it stands for.
    std::function<void(int64_t line)> OnLineClicked;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Points at 96 dots per inch, as Graphviz sizes its labels.
    static constexpr double ScreenScale = 96.0 / 72.0;
    std::shared_ptr<const TDiagramResult> FResult;
    std::vector<QAbstractGraphicsShapeItem*> FStateItems;
    std::vector<std::vector<QGraphicsItem*>> FLabelItems;
    // A label line's text and the pale ground under it, by program line.
    struct TLabelLine {
        QGraphicsSimpleTextItem* Text;
        QAbstractGraphicsShapeItem* Ground;
    };
    std::unordered_map<int64_t, TLabelLine> FLabelOfLine;
    std::unordered_map<std::string, int> FStateOf;
    std::unordered_map<int64_t, int> FEdgeOfLine;
    int FLitState = -1;
    int FLitEdge = -1;
    int64_t FLitLine = 0;
    std::string FState;
    int64_t FLine = 0;
    bool FFitting = true; // the diagram follows the window's size until the user zooms

    void AddState(size_t index);
    void AddEdge(size_t index);
    void AddStartArrow();
    void Light(int state, int64_t line);
    void LightLabel(int64_t line, bool lit);
};
