/*
 * Lays out small Turing machine programs and checks the geometry against the diagram they came
 * from. Layout edges and states are matched to the diagram's by index, so the distance checks tie
 * each curve to the right pair of circles. Exact coordinates are left to the layout engine; only
 * relations with small tolerances are tested.
 */
#include "DiagramLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Distance(TLayoutPoint a, TLayoutPoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

bool Inside(TLayoutPoint p, const TDiagramLayout& layout)
{
    return p.X >= -0.5 && p.Y >= -0.5 && p.X <= layout.Width + 0.5 && p.Y <= layout.Height + 0.5;
}

// Each curve must leave its own source's rim and point at its own target's: a
// mixed-up index or a wrongly flipped axis puts them elsewhere.
TEST(Layout, curvesRunFromTheirSourceToTheirTargetInsideTheBounds)
{
    // The markers are not part of the names: "*a" and "a", or "#e" and "e", are one state, and c
    // has two rows. That gives four states and the edges a-b, b-c, c-a and c-e.
    const TStateDiagram diagram = BuildStateDiagram({"*a\t1\t0,r\tb", "b\t0\t1,l\tc", "c\t1\t1,r\ta", "c\t0\t0,r\te",
                                                     "#e\t\t\t"});
    const TDiagramLayout layout = LayOutDiagram(diagram);
    ASSERT_EQ(layout.States.size(), 4u);
    ASSERT_EQ(layout.Edges.size(), 4u);
    for (const TLaidOutState& state : layout.States) {
        EXPECT_TRUE(Inside(state.Center, layout));
        EXPECT_GT(state.Width, 10);
    }
    for (size_t i = 0; i < layout.Edges.size(); ++i) {
        const TLaidOutEdge& edge = layout.Edges[i];
        const TLaidOutState& from = layout.States[diagram.Edges[i].From];
        const TLaidOutState& to = layout.States[diagram.Edges[i].To];
        ASSERT_GE(edge.Curve.size(), 4u) << i;
        // A chain of cubic Bézier pieces has one start point plus three points per piece: 4 for
        // one piece, 7 for two.
        EXPECT_EQ((edge.Curve.size() - 1) % 3, 0u) << i;
        ASSERT_TRUE(edge.HasArrow) << i;
        // States are circles, so half the width is the radius, and a curve end on the rim lies
        // that far from the center, here within 3 units.
        EXPECT_NEAR(Distance(edge.Curve.front(), from.Center), from.Width / 2, 3) << i;
        EXPECT_NEAR(Distance(edge.ArrowTip, to.Center), to.Width / 2, 3) << i;
        EXPECT_TRUE(Inside(edge.LabelCenter, layout)) << i;
        EXPECT_GT(edge.LabelWidth, 0) << i;
    }
    ASSERT_TRUE(layout.HasStart);
    EXPECT_LT(Distance(layout.StartEdge.Curve.front(), layout.StartPoint), 3);
    EXPECT_NEAR(Distance(layout.StartEdge.ArrowTip, layout.States[0].Center), layout.States[0].Width / 2, 3);
}

TEST(Layout, anEmptyProgramGivesAnEmptyDiagram)
{
    // A program holding only a comment line yields no states, so there is no start arrow either.
    const TDiagramLayout layout = LayOutDiagram(BuildStateDiagram({";nur ein Kommentar"}));
    EXPECT_TRUE(layout.States.empty());
    EXPECT_TRUE(layout.Edges.empty());
    EXPECT_FALSE(layout.HasStart);
}

} // namespace
