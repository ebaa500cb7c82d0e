/*
 * Builds state diagrams from small programs and checks their states, edges, labels and line
 * numbers, then the dot text made from one. States come in the order in which the program first
 * names them, and edges are looked up by index, so a new program line in the middle shifts the
 * expected numbers. Line numbers count from 1 and include comment and empty lines.
 */
#include "StateDiagram.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Names(const TStateDiagram& diagram)
{
    std::vector<std::string> names;
    for (const TDiagramState& state : diagram.States)
        names.push_back(state.Name);
    return names;
}

TEST(StateDiagram, keepsOnlyInstructionsThatCanRunAndGroupsThemByStatePair)
{
    const TStateDiagram diagram = BuildStateDiagram({
        ";Kommentar",           // 1
        "*a\t1\t0,r\tb",        // 2: shadowed by line 4
        "\t0\t\t,l\tb",         // 3: inherits "a"; empty write becomes ␣, as "_" does
        "a\t1\t1,links\ta",     // 4
        "b\t\t1,r\tz",          // 5
        "a\t_\t_,r\tb",         // 6: joins the edge of line 3
        "#e\t1\t1,r\tnever",    // 7: the end state halts before this runs
        "z\tx\tx,r\tq",         // 8
        "",                     //
        "q\tx\tx,r\te",         // 10
    });
    EXPECT_EQ(Names(diagram), (std::vector<std::string>{"a", "b", "z", "e", "q"}));
    ASSERT_EQ(diagram.Edges.size(), 5u);
    const TDiagramEdge& ab = diagram.Edges[0];
    EXPECT_EQ(ab.From, 0u);
    EXPECT_EQ(ab.To, 1u);
    EXPECT_EQ(ab.Labels, (std::vector<std::string>{"0\xE2\x86\x92\xE2\x90\xA3,L", "\xE2\x90\xA3\xE2\x86\x92\xE2\x90\xA3,R"}));
    EXPECT_EQ(ab.Lines, (std::vector<int64_t>{3, 6}));
    // The literal is split because the hex escape would otherwise take the digit 1 as a part of
    // itself.
    EXPECT_EQ(diagram.Edges[1].Labels, std::vector<std::string>{"1\xE2\x86\x92" "1,L"});
    EXPECT_EQ(diagram.Edges[1].To, 0u);
    EXPECT_EQ(diagram.Edges[2].Labels, std::vector<std::string>{"\xE2\x90\xA3\xE2\x86\x92" "1,R"});
    EXPECT_EQ(diagram.Edges[4].Lines, std::vector<int64_t>{10});

    const auto& states = diagram.States;
    EXPECT_TRUE(states[0].Start);
    EXPECT_EQ(std::count_if(states.begin(), states.end(), [](auto& s) { return s.Start; }), 1);
    EXPECT_TRUE(states[3].End);
    EXPECT_FALSE(states[3].Idle);
    EXPECT_EQ(states[3].FirstLine, 7);
    EXPECT_EQ(states[2].FirstLine, 5);
    // A click on a state selects its own first instruction, not a line leading there.
    EXPECT_EQ(states[1].OwnLine, 5);
    EXPECT_EQ(states[2].OwnLine, 8);
    EXPECT_EQ(states[0].OwnLine, 2); // shadowed, but its own all the same
    EXPECT_FALSE(states[2].Idle);
}

TEST(StateDiagram, withoutMarksTheEmptyStateIsBothStartAndEndAndNamesStayVisible)
{
    const TStateDiagram diagram = BuildStateDiagram({"\t1\t1,r\tx", "x\t1\t1,r\ty"});
    ASSERT_EQ(Names(diagram), (std::vector<std::string>{"", "x", "y"}));
    // Unmarked, the machine starts in "" and halts there: no instruction of "" runs.
    EXPECT_TRUE(diagram.States[0].Start);
    EXPECT_TRUE(diagram.States[0].End);
    // Nothing leads out of y and no # marks it, so it is idle; without an instruction its OwnLine
    // is 0.
    EXPECT_TRUE(diagram.States[2].Idle);
    EXPECT_EQ(diagram.States[2].OwnLine, 0);
    ASSERT_EQ(diagram.Edges.size(), 1u);
    EXPECT_EQ(diagram.Edges[0].Lines, std::vector<int64_t>{2});
    EXPECT_EQ(ShownStateName(""), "\xE2\x88\x85");
    EXPECT_EQ(ShownSymbol(""), "\xE2\x90\xA3");
    EXPECT_EQ(ShownSymbol("_"), "\xE2\x90\xA3");
    EXPECT_EQ(ShownSymbol("__"), "__");
    EXPECT_EQ(ShownStateName("q"), "q");
}

TEST(StateDiagram, dotTextMarksStartEndAndIdleStates)
{
    // States are numbered in diagram order, so a is s0, b is s1 and e is s2; b is dashed since it
    // has no instruction and is not the end state.
    const std::string dot = DiagramDotText(BuildStateDiagram({"*a\t1\t1,r\tb", "#e\t\t\t"}));
    EXPECT_NE(dot.find("start -> s0;"), std::string::npos) << dot;
    EXPECT_NE(dot.find("s1 [label=\"b\", style=dashed]"), std::string::npos) << dot;
    EXPECT_NE(dot.find("s2 [label=\"e\", shape=doublecircle]"), std::string::npos) << dot;
    EXPECT_NE(dot.find("s0 -> s1 [id=\"e0\", label=\"1\xE2\x86\x92" "1,R\"]"), std::string::npos) << dot;
}

} // namespace
