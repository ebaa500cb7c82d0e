/*
 * Checks that names survive the trip through DOT text. A diagram with awkward names is turned into
 * DOT, which Graphviz itself parses and lays out; the drawn label lines, shapes and ids are copied
 * into maps and compared with the names as they should be shown. Comparing drawn text instead of
 * DOT source leaves the way of escaping open.
 */
#include "DiagramLayout.h"
#include "StateDiagram.h"
#include "TextFile.h"

#include <graphviz/gvc.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// What Graphviz would draw for a label: its text lines after its own escapes
// and entities, as read back from a real parse and layout of the DOT text.
std::string DrawnText(const textlabel_t* label)
{
    // A node or edge without a label gives an empty text. Spans are joined with a line break, so
    // two drawn lines "a" and "b" read back as "a\nb".
    std::string text;
    for (short i = 0; label && i < label->u.txt.nspans; ++i)
        text += (i ? "\n" : "") + std::string(label->u.txt.span[i].str);
    return text;
}

struct TReadBack {
    std::map<std::string, std::string> NodeTexts; // by node name
    std::map<std::string, std::string> EdgeTexts; // by edge id
    std::map<std::string, std::string> Shapes;
};

TReadBack ParseAndLayOut(const std::string& dot)
{
    TReadBack result;
    GVC_t* context = SharedGraphvizContext();
    Agraph_t* graph = agmemread(dot.c_str());
    EXPECT_NE(graph, nullptr) << dot;
    if (!graph)
        return result;
    // Labels exist only between gvLayout and gvFreeLayout, so the loop below has to run in
    // between. It copies them into std::string, which lets the result outlive the graph.
    EXPECT_EQ(gvLayout(context, graph, "dot"), 0);
    for (Agnode_t* node = agfstnode(graph); node; node = agnxtnode(graph, node)) {
        result.NodeTexts[agnameof(node)] = DrawnText(ND_label(node));
        result.Shapes[agnameof(node)] = agget(node, const_cast<char*>("shape"));
        // Only outgoing edges are walked, so an edge is met once, at its source node, and not
        // again at its target.
        for (Agedge_t* edge = agfstout(graph, node); edge; edge = agnxtout(graph, edge))
            result.EdgeTexts[agget(edge, const_cast<char*>("id"))] = DrawnText(ED_label(edge));
    }
    gvFreeLayout(context, graph);
    agclose(graph);
    return result;
}

struct TrickyName {
    const char* what;
    std::string name;
};

// Several names would change meaning if they reached Graphviz unescaped: \N stands for the node's
// name, \l ends a left-aligned line, and &amp; is decoded as an entity.
const TrickyName TrickyNames[] = {
    {"quotes", "say \"hi\""},
    {"backslashes", "a\\b\\\\c\\"},
    {"graphviz escapes", "\\N\\G\\n\\l"},
    {"empty", ""},
    {"umlauts", "Zustand \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC"},
    {"spaces", "  zwei  Leer  "},
    {"entity", "&amp; &lt; &"},
    {"line break", "oben\nunten"},
    {"binary garbage", std::string("\xFF\xFE\x80\x01\x7F\xC3", 6)},
    {"dot keywords", "digraph } -> ;"},
};

// What a name must look like once drawn: valid UTF-8, control bytes replaced.
std::string VisibleWithReplacement(const std::string& name)
{
    std::string text;
    // Going byte by byte cannot split a character, since 01 and 7F do not occur inside a
    // multi-byte UTF-8 sequence. EF BF BD is U+FFFD, the replacement character.
    for (const char c : BytesToUtf8(ShownStateName(name)))
        text += c == '\x01' || c == '\x7F' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
    return text;
}

TEST(DotText, everyTrickyNameReadsBackAsItIsShown)
{
    TStateDiagram diagram;
    for (const TrickyName& tricky : TrickyNames)
        diagram.States.push_back({tricky.name});
    // A ring of edges, each labelled with its source's name as read and written symbol.
    for (size_t i = 0; i < diagram.States.size(); ++i)
        diagram.Edges.push_back({i, (i + 1) % diagram.States.size(),
                                 {diagram.States[i].Name + "|" + diagram.States[i].Name, "2nd"},
                                 {int64_t(i + 1), 99}});
    diagram.States.front().Start = true;
    diagram.States.back().End = true;

    const TReadBack back = ParseAndLayOut(DiagramDotText(diagram));
    ASSERT_EQ(back.NodeTexts.size(), diagram.States.size() + 1); // and the start point
    for (size_t i = 0; i < diagram.States.size(); ++i) {
        const TrickyName& tricky = TrickyNames[i];
        const std::string id = "s" + std::to_string(i);
        EXPECT_EQ(back.NodeTexts.at(id), VisibleWithReplacement(tricky.name)) << tricky.what;
        // Edge symbols are expected as plain converted bytes, without the ShownStateName step that
        // state labels go through. The two symbols of an edge stand on separate lines, hence
        // "\n2nd".
        const std::string edgeName = BytesToUtf8(tricky.name);
        std::string expectedEdge;
        for (const char c : edgeName + "|" + edgeName + "\n2nd")
            expectedEdge += c == '\x01' || c == '\x7F' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
        EXPECT_EQ(back.EdgeTexts.at("e" + std::to_string(i)), expectedEdge) << tricky.what;
    }
    EXPECT_EQ(back.Shapes.at("start"), "point");
    // The last state was marked as End and the first only as Start, so just the last one gets the
    // double circle.
    EXPECT_EQ(back.Shapes.at("s" + std::to_string(diagram.States.size() - 1)), "doublecircle");
    EXPECT_EQ(back.Shapes.at("s0"), "circle");
}

} // namespace
