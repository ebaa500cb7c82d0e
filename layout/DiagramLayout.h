#pragma once

#include "StateDiagram.h"

#include <stdexcept>
#include <vector>

// Where Graphviz puts a state diagram: plain numbers, so that the window can draw
// it with its own means and highlight parts of it without a new layout.
// Coordinates are in points (1/72 inch), x to the right, y downwards, from the
// diagram's top-left corner.
struct TLayoutPoint {
    double X = 0;
    double Y = 0;
};

struct TLaidOutState {
    TLayoutPoint Center;
    double Width = 0;
    double Height = 0;
};

struct TLaidOutEdge {
    std::vector<TLayoutPoint> Curve; // cubic Bézier pieces: start, then three points per piece
    bool HasArrow = false;
    TLayoutPoint ArrowTip; // the curve's end is the arrowhead's base
    TLayoutPoint LabelCenter;
    double LabelWidth = 0;
    double LabelHeight = 0;
};

struct TDiagramLayout {
    double Width = 0;
    double Height = 0;
    std::vector<TLaidOutState> States; // by index in TStateDiagram::States
    std::vector<TLaidOutEdge> Edges;   // by index in TStateDiagram::Edges
    bool HasStart = false;
    TLayoutPoint StartPoint; // the small point the start arrow comes from
    TLaidOutEdge StartEdge;
};

class TLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lays the diagram out with Graphviz's dot. Graphviz keeps global state, so calls
// from several threads take turns. Throws TLayoutError when Graphviz fails.
TDiagramLayout LayOutDiagram(const TStateDiagram& diagram);

// The process's one Graphviz context, never freed: Graphviz's text measuring keeps
// state that a freed context would leave dangling for the next one. Not for
// concurrent use with LayOutDiagram.
struct GVC_s* SharedGraphvizContext();
