/*
 * Lays out a state diagram with Graphviz and copies the geometry into a TDiagramLayout whose y
 * axis points down. LayOutDiagram turns the diagram into DOT text, runs the "dot" engine under a
 * lock, and has Collect match nodes and edges to their slots by the numbers in their names and
 * ids. All values are copied before the Graphviz layout is freed, so the result stands on its own.
 */
#include "DiagramLayout.h"

#include <graphviz/gvc.h>

#include <memory>
#include <mutex>
#include <string>

namespace {

// Graphviz keeps global state, so one layout at a time may run. The lock is held from parsing
// until the graph is closed.
std::mutex GraphvizTurn;

struct TGraphCloser {
    void operator()(Agraph_t* graph) const { agclose(graph); }
};

// Graphviz measures y upwards. In a box from (0, 0) to (200, 100) the point (50, 80) becomes (50,
// 20). The box is copied on construction, so the layout must exist by then.
class TFlip {
public:
    explicit TFlip(Agraph_t* graph) : FBox(GD_bb(graph)) {}
    TLayoutPoint operator()(pointf p) const { return {p.x - FBox.LL.x, FBox.UR.y - p.y}; }
    double Width() const { return FBox.UR.x - FBox.LL.x; }
    double Height() const { return FBox.UR.y - FBox.LL.y; }

private:
    boxf FBox;
};

// Index in the name after its one-letter prefix ("s12", "e3"), or -1.
long IndexIn(const char* name, char prefix)
{
    if (!name || name[0] != prefix || name[1] == '\0')
        return -1;
    try {
        size_t used = 0;
        const long index = std::stol(name + 1, &used);
        // Digits must reach the end of the name: "s12" gives 12, "s12x" gives -1. A name without
        // digits or with a number too large makes stol throw, which also gives -1.
        return name[1 + used] == '\0' ? index : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

TLaidOutEdge EdgeOf(Agedge_t* edge, const TFlip& flip)
{
    TLaidOutEdge result;
    // An edge without a spline keeps an empty curve and the default arrow fields.
    if (const splines* spline = ED_spl(edge); spline && spline->size > 0) {
        const bezier& piece = spline->list[0];
        for (int i = 0; i < piece.size; ++i)
            result.Curve.push_back(flip(piece.list[i]));
        result.HasArrow = piece.eflag != 0;
        result.ArrowTip = flip(piece.ep);
    }
    if (const textlabel_t* label = ED_label(edge)) {
        result.LabelCenter = flip(label->pos);
        result.LabelWidth = label->dimen.x;
        result.LabelHeight = label->dimen.y;
    }
    return result;
}

void Collect(Agraph_t* graph, TDiagramLayout& layout)
{
    const TFlip flip(graph);
    layout.Width = flip.Width();
    layout.Height = flip.Height();
    for (Agnode_t* node = agfstnode(graph); node; node = agnxtnode(graph, node)) {
        const char* name = agnameof(node);
        const long state = IndexIn(name, 's');
        // Node sizes are in inches and coordinates in points, 72 to the inch, so a width of 0.75
        // becomes 54. The range check ignores numbers outside the diagram.
        if (state >= 0 && size_t(state) < layout.States.size())
            layout.States[size_t(state)] = {flip(ND_coord(node)), ND_width(node) * 72, ND_height(node) * 72};
        // "start" also begins with 's', but "tart" is no number, so the node is never taken for a
        // state.
        const bool isStart = std::string(name) == "start";
        if (isStart) {
            layout.HasStart = true;
            layout.StartPoint = flip(ND_coord(node));
        }
        // Follows outgoing edges only, so each edge is met once, at its tail.
        for (Agedge_t* edge = agfstout(graph, node); edge; edge = agnxtout(graph, edge)) {
            const long index = IndexIn(agget(edge, const_cast<char*>("id")), 'e');
            if (isStart)
                layout.StartEdge = EdgeOf(edge, flip);
            else if (index >= 0 && size_t(index) < layout.Edges.size())
                layout.Edges[size_t(index)] = EdgeOf(edge, flip);
        }
    }
}

} // namespace

GVC_t* SharedGraphvizContext()
{
    static GVC_t* const context = gvContext();
    return context;
}

TDiagramLayout LayOutDiagram(const TStateDiagram& diagram)
{
    const std::string dot = DiagramDotText(diagram);
    TDiagramLayout layout;
    // Sized beforehand because Collect fills slots by index and never adds any; a slot without a
    // match keeps its defaults.
    layout.States.resize(diagram.States.size());
    layout.Edges.resize(diagram.Edges.size());

    const std::lock_guard turn(GraphvizTurn);
    GVC_t* context = SharedGraphvizContext();
    // Declared after the lock, so it is destroyed first: the graph is closed while the lock is
    // still held, also when an exception leaves the function.
    const std::unique_ptr<Agraph_t, TGraphCloser> graph(agmemread(dot.c_str()));
    if (!graph)
        throw TLayoutError("Graphviz cannot read the diagram");
    if (gvLayout(context, graph.get(), "dot") != 0)
        throw TLayoutError("Graphviz cannot lay out the diagram");
    Collect(graph.get(), layout);
    gvFreeLayout(context, graph.get());
    return layout;
}
