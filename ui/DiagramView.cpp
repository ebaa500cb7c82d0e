/*
 * Draws a laid-out state diagram as a graphics scene, lights the current state and instruction in
 * it, and handles zoom and clicks. ShowDiagram rebuilds the scene and fills tables that lead from
 * state names and program lines to the drawn items; Highlight looks things up there and Light
 * recolours just what changed. Items carry their program line as data, which mousePressEvent hands
 * to OnLineClicked. The scene owns the items, so the tables must be emptied whenever it is
 * cleared.
 */
#include "DiagramView.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int LineKey = 0; // item data: the program line the item stands for

const QColor Ink(40, 40, 40);
const QColor Lit(200, 60, 0);
const QColor StateFill(255, 255, 255);
const QColor LitFill(255, 255, 128); // the tape view's head cell yellow
const QColor LabelGround(255, 255, 255, 210);

QPointF Point(TLayoutPoint p) { return {p.X, p.Y}; }

QPen InkPen(bool lit, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(lit ? Lit : Ink, lit ? 2.5 : 1.0, style);
    // Not cosmetic, so that the line width grows and shrinks with the zoom like the shapes.
    pen.setCosmetic(false);
    return pen;
}

QFont DiagramFont(double pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(std::lround(pixels)));
    return font;
}

// The curve is a start point followed by three points for each cubic piece. Seven points give two
// pieces, at i = 1 and i = 4; an incomplete group at the end is left out.
QPainterPath CurvePath(const TLaidOutEdge& edge)
{
    QPainterPath path;
    if (edge.Curve.empty())
        return path;
    path.moveTo(Point(edge.Curve[0]));
    for (size_t i = 1; i + 2 < edge.Curve.size(); i += 3)
        path.cubicTo(Point(edge.Curve[i]), Point(edge.Curve[i + 1]), Point(edge.Curve[i + 2]));
    return path;
}

// The curve must not be empty, which the callers check. With the base at (0, 0) and the tip at
// (10, 0), across is (0, 4): a head 10 long and 8 wide.
QPolygonF ArrowHead(const TLaidOutEdge& edge)
{
    const QPointF tip = Point(edge.ArrowTip);
    const QPointF base = Point(edge.Curve.back());
    const QPointF along = tip - base;
    const QPointF across(-along.y() / 2.5, along.x() / 2.5);
    return QPolygonF({tip, base + across, base - across});
}

QGraphicsSimpleTextItem* CenteredText(QGraphicsScene& scene, const QString& text, QPointF center, double pixels)
{
    auto* item = scene.addSimpleText(text, DiagramFont(pixels));
    item->setBrush(Ink);
    // The box is in the item's own coordinates and need not start at 0, so its centre is
    // subtracted, not half its size.
    const QRectF box = item->boundingRect();
    item->setPos(center - box.center());
    return item;
}

} // namespace

TDiagramView::TDiagramView(QWidget* parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setBackgroundBrush(Qt::white);
    // Keeps the point under the mouse in place while zooming.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setTransform(QTransform::fromScale(ScreenScale, ScreenScale));
}

void TDiagramView::ShowDiagram(std::shared_ptr<const TDiagramResult> result)
{
    // Deletes the items, so the pointers and lit marks below have to go before Light can touch
    // them again.
    scene()->clear();
    FStateItems.clear();
    FLabelItems.clear();
    FStateOf.clear();
    FEdgeOfLine.clear();
    FLabelOfLine.clear();
    FLitState = FLitEdge = -1;
    FLitLine = 0;
    FResult = std::move(result);
    const TDiagramLayout& layout = FResult->Layout;
    // A margin of 8 on every side, hence 16 more in width and height.
    scene()->setSceneRect(-8, -8, layout.Width + 16, layout.Height + 16);
    if (layout.HasStart)
        AddStartArrow();
    for (size_t i = 0; i < layout.Edges.size(); ++i)
        AddEdge(i);
    // States come after the edges, so at equal depth they are painted over them.
    for (size_t i = 0; i < layout.States.size(); ++i)
        AddState(i);
    if (FFitting)
        FitToWindow();
    // The last wish is kept in FState and FLine and applied anew, even if it was made before there
    // was a diagram.
    Highlight(FState, FLine);
}

void TDiagramView::AddState(size_t index)
{
    const TDiagramState& state = FResult->Diagram.States[index];
    const TLaidOutState& place = FResult->Layout.States[index];
    const QRectF box(place.Center.X - place.Width / 2, place.Center.Y - place.Height / 2, place.Width, place.Height);
    // A click selects the state's own first instruction; a state without one, where it is named.
    const qlonglong line = state.OwnLine > 0 ? state.OwnLine : state.FirstLine;
    auto* circle = scene()->addEllipse(box, InkPen(false, state.Idle ? Qt::DashLine : Qt::SolidLine), StateFill);
    circle->setData(LineKey, line);
    // An end state gets a second circle 4 units inside the first. It covers the outer one, so it
    // needs the line too.
    if (state.End) {
        auto* inner = scene()->addEllipse(box.adjusted(4, 4, -4, -4), InkPen(false));
        inner->setData(LineKey, line);
    }
    auto* name = CenteredText(*scene(), QString::fromStdString(ShownStateName(state.Name)), box.center(), 11);
    name->setData(LineKey, line);
    // Added in the order of the layout's states, so the index stored in FStateOf finds this
    // circle.
    FStateItems.push_back(circle);
    FStateOf.emplace(state.Name, int(index));
}

void TDiagramView::AddEdge(size_t index)
{
    const TDiagramEdge& edge = FResult->Diagram.Edges[index];
    const TLaidOutEdge& place = FResult->Layout.Edges[index];
    // A click on the curve selects the edge's first instruction; 0 stands for an edge without
    // lines.
    const qlonglong firstLine = edge.Lines.empty() ? 0 : edge.Lines.front();
    // A wide invisible stroke under the curve, so that a click need not hit its one pixel.
    auto* target = scene()->addPath(CurvePath(place), QPen(Qt::transparent, 8));
    target->setData(LineKey, firstLine);
    auto* curve = scene()->addPath(CurvePath(place), InkPen(false));
    curve->setData(LineKey, firstLine);
    if (place.HasArrow && !place.Curve.empty()) {
        auto* head = scene()->addPolygon(ArrowHead(place), InkPen(false), Ink);
        head->setData(LineKey, firstLine);
    }

    std::vector<QGraphicsItem*> labels;
    // The labels share the height evenly. With 36 for three labels each gets 12, and their centres
    // lie at -12, 0 and +12 from LabelCenter.Y.
    const double lineHeight = edge.Labels.empty() ? 0 : place.LabelHeight / double(edge.Labels.size());
    for (size_t i = 0; i < edge.Labels.size(); ++i) {
        const QPointF center(place.LabelCenter.X,
                             place.LabelCenter.Y - place.LabelHeight / 2 + lineHeight * (double(i) + 0.5));
        auto* text = CenteredText(*scene(), QString::fromStdString(edge.Labels[i]), center, 10);
        // Label i belongs to line i, so a click on it selects its own instruction, not the edge's
        // first.
        text->setData(LineKey, qlonglong(edge.Lines[i]));
        // Over the curves, on a pale ground: a curve through the label would hide a "_".
        auto* ground = scene()->addRect(text->sceneBoundingRect(), Qt::NoPen, LabelGround);
        ground->setZValue(1);
        text->setZValue(2);
        labels.push_back(text);
        // Both tables are filled together, so a line found in one is in the other as well; Light
        // relies on this.
        FEdgeOfLine.emplace(edge.Lines[i], int(index));
        FLabelOfLine.emplace(edge.Lines[i], TLabelLine{text, ground});
    }
    FLabelItems.push_back(labels);
}

void TDiagramView::AddStartArrow()
{
    const TDiagramLayout& layout = FResult->Layout;
    // The start dot and its arrow carry no line, so a click on them selects nothing.
    scene()->addEllipse(QRectF(Point(layout.StartPoint) - QPointF(3, 3), QSizeF(6, 6)), InkPen(false), Ink);
    scene()->addPath(CurvePath(layout.StartEdge), InkPen(false));
    if (layout.StartEdge.HasArrow && !layout.StartEdge.Curve.empty())
        scene()->addPolygon(ArrowHead(layout.StartEdge), InkPen(false), Ink);
}

void TDiagramView::Highlight(const std::string& state, int64_t line)
{
    FState = state;
    FLine = line;
    if (!FResult)
        return;
    const auto foundState = FStateOf.find(state);
    Light(foundState == FStateOf.end() ? -1 : foundState->second, FLabelOfLine.contains(line) ? line : 0);
}

// Only the label line of the instruction that ran: an edge may stand for several.
void TDiagramView::Light(int state, int64_t line)
{
    // Compared with what is lit now, so a repeated call repaints nothing.
    if (state != FLitState) {
        if (FLitState >= 0)
            FStateItems[size_t(FLitState)]->setBrush(StateFill);
        if (state >= 0)
            FStateItems[size_t(state)]->setBrush(LitFill);
        FLitState = state;
    }
    if (line != FLitLine) {
        LightLabel(FLitLine, false);
        LightLabel(line, true);
        FLitLine = line;
        // at() finds the line because Highlight passes on only lines that have a label.
        FLitEdge = line > 0 ? FEdgeOfLine.at(line) : -1;
    }
}

void TDiagramView::LightLabel(int64_t line, bool lit)
{
    const auto found = FLabelOfLine.find(line);
    if (found == FLabelOfLine.end())
        return;
    found->second.Text->setBrush(lit ? Lit : Ink);
    found->second.Ground->setBrush(lit ? LitFill : LabelGround);
}

QPoint TDiagramView::LabelLinePoint(size_t edge, size_t line) const
{
    const QGraphicsItem* item = FLabelItems.at(edge).at(line);
    // In viewport coordinates, so it depends on the current zoom and scroll position.
    return mapFromScene(item->sceneBoundingRect().center());
}

QPoint TDiagramView::StatePoint(size_t state) const
{
    const QRectF box = FStateItems.at(state)->sceneBoundingRect();
    // Beside the name, still inside the circle.
    return mapFromScene(QPointF(box.center().x(), box.top() + box.height() * 0.2));
}

void TDiagramView::ZoomBy(double factor)
{
    // Zooming by hand ends the fitting, or the next resize would undo it.
    FFitting = false;
    // Zoom 1 is the scale set in the constructor; the limits keep the diagram between a twentieth
    // and eight times that.
    const double zoom = std::clamp(Zoom() * factor, 0.05, 8.0);
    setTransform(QTransform::fromScale(zoom * ScreenScale, zoom * ScreenScale));
}

void TDiagramView::FitToWindow()
{
    FFitting = true;
    fitInView(sceneRect(), Qt::KeepAspectRatio);
    if (Zoom() > 1.5) // a small diagram is not blown up beyond reading size
        setTransform(QTransform::fromScale(1.5 * ScreenScale, 1.5 * ScreenScale));
}

void TDiagramView::wheelEvent(QWheelEvent* event)
{
    // Without Ctrl the wheel scrolls as usual.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // One usual wheel notch of 120 gives 1.0015^120, about 1.2; a notch back gives the inverse, so
    // the two cancel out unless a limit was hit.
    ZoomBy(std::pow(1.0015, event->angleDelta().y()));
    event->accept();
}

void TDiagramView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // Fitting stays on across resizes until ZoomBy ends it; without a diagram there is nothing to
    // fit.
    if (FFitting && FResult)
        FitToWindow();
}

void TDiagramView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // itemAt returns the topmost item, so a label wins over the curve beneath it. Items
        // without a line give an invalid value and fall through.
        if (const QGraphicsItem* item = itemAt(event->position().toPoint());
            item && item->data(LineKey).isValid() && OnLineClicked) {
            // Handled here without the base class, so no drag starts on a clicked item. Elsewhere
            // the press goes on to the base class, which drags the view.
            OnLineClicked(item->data(LineKey).toLongLong());
            event->accept();
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}
