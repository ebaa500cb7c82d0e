#pragma once

#include "LineList.h"

#include <cstdint>
#include <string>
#include <vector>

// A program as a state diagram: what LoadProgram makes of its text, seen as a
// graph of states and the instructions that can run between them.
struct TDiagramState {
    std::string Name;      // as the machine spells it (may be empty)
    int64_t FirstLine = 0; // first program line naming it as state or next state
    int64_t OwnLine = 0;   // first line of its own instructions; 0 if it has none
    bool Start = false;
    bool End = false;
    bool Idle = false; // no line has it as its state (the end state never is)
};

struct TDiagramEdge {
    size_t From = 0; // indices into States
    size_t To = 0;
    // One per instruction, in line order: "gelesen→geschrieben,L|R", and its line.
    std::vector<std::string> Labels;
    std::vector<int64_t> Lines;
};

struct TStateDiagram {
    std::vector<TDiagramState> States; // in order of first appearance
    std::vector<TDiagramEdge> Edges;   // in order of their first instruction
};

// Instructions that a later line with the same state and symbol shadows, or that
// belong to the end state (the machine halts there before running them), are left
// out, and so are next states that only such instructions name.
TStateDiagram BuildStateDiagram(const TLineList& program);

// Names as the diagram shows them, so that nothing is invisible.
std::string ShownStateName(const std::string& name); // "" becomes "∅"
// "" and "_", the blank as programs write it, become "␣": an underscore would vanish on an edge.
std::string ShownSymbol(const std::string& symbol);

// The diagram in Graphviz's DOT language. Node ids are "s0", "s1", ... by index
// in States, the start arrow comes from the point node "start"; every edge has
// the id "e<index in Edges>". Any bytes in names give valid DOT in UTF-8.
std::string DiagramDotText(const TStateDiagram& diagram);
