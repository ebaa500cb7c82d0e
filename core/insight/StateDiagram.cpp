/*
 * Turns a program's lines into a graph of states and merged edges, and writes that graph as DOT
 * text. BuildStateDiagram parses the lines, finds with Winners the ones that can take effect, and
 * numbers the states through TStateTable; edges store those numbers, so States must not be
 * reordered afterwards. DiagramDotText only reads the finished diagram. State names stay raw until
 * then, whereas edge labels are composed as shown text while building.
 */
#include "StateDiagram.h"

#include "ProgramLines.h"
#include "TextFile.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace {

constexpr const char* EmptyStateMark = "\xE2\x88\x85";  // ∅
constexpr const char* EmptySymbolMark = "\xE2\x90\xA3"; // ␣
constexpr const char* Arrow = "\xE2\x86\x92";           // →
constexpr const char* Replacement = "\xEF\xBF\xBD";     // �

// Gives each state name one index, equal to its position in FStates. That holds only while nothing
// else adds to or removes from the vector.
class TStateTable {
public:
    explicit TStateTable(std::vector<TDiagramState>& states) : FStates(states) {}

    size_t Add(const std::string& name, int64_t line)
    {
        // The size before the push is the new state's index; a known name keeps its old index and
        // its first line.
        const auto [at, added] = FIndex.try_emplace(name, FStates.size());
        if (added)
            FStates.push_back({name, line});
        return at->second;
    }

private:
    std::vector<TDiagramState>& FStates;
    std::unordered_map<std::string, size_t> FIndex;
};

// Whether no later line has the same state and symbol, which would win.
std::vector<bool> Winners(const std::vector<TProgramLine>& lines)
{
    std::vector<bool> wins(lines.size(), false);
    std::map<std::pair<std::string, std::string>, size_t> last;
    for (size_t i = 0; i < lines.size(); ++i)
        last[{lines[i].Instruction.State, lines[i].Instruction.ReadSymbol}] = i;
    for (const auto& entry : last)
        wins[entry.second] = true;
    return wins;
}

std::string InstructionLabel(const tqdlInstruction& instruction)
{
    // Each symbol decoded on its own: one in Windows-1252 must not spoil the arrow.
    return BytesToUtf8(ShownSymbol(instruction.ReadSymbol)) + Arrow + BytesToUtf8(ShownSymbol(instruction.WriteSymbol)) +
           (instruction.MoveLeft ? ",L" : ",R");
}

// A DOT string's contents for text that Graphviz also reads as a label: its
// own escapes (backslash) and HTML entities (&) are made literal.
std::string DotEscaped(const std::string& raw)
{
    const std::string text = BytesToUtf8(raw);
    std::string out;
    out.reserve(text.size() + 2);
    for (const char ch : text) {
        // Unsigned, since where char is signed the bytes of a multi-byte UTF-8 character are
        // negative and would pass for control characters below.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\')
            (out += '\\') += ch;
        else if (ch == '&')
            out += "&amp;";
        else if (ch == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7F)
            out += Replacement;
        else
            out += ch;
    }
    return out;
}

std::string Quoted(const std::string& text) { return '"' + DotEscaped(text) + '"'; }

std::string EdgeLabel(const TDiagramEdge& edge)
{
    std::string label;
    for (const std::string& line : edge.Labels) {
        // The line break is added after escaping, as DotEscaped would double its backslash and
        // show it as text.
        if (!label.empty())
            label += "\\n";
        label += DotEscaped(line);
    }
    return '"' + label + '"';
}

} // namespace

std::string ShownStateName(const std::string& name) { return name.empty() ? EmptyStateMark : name; }

std::string ShownSymbol(const std::string& symbol)
{
    return symbol.empty() || symbol == "_" ? EmptySymbolMark : symbol;
}

TStateDiagram BuildStateDiagram(const TLineList& program)
{
    const TProgramLines read = ReadProgramLines(program);
    const std::vector<bool> wins = Winners(read.Lines);
    TStateDiagram diagram;
    TStateTable states(diagram.States);
    std::vector<bool> hasInstruction;
    std::map<std::pair<size_t, size_t>, size_t> edgeOf;
    for (size_t i = 0; i < read.Lines.size(); ++i) {
        const TProgramLine& line = read.Lines[i];
        const tqdlInstruction& instruction = line.Instruction;
        // Registered before the check below, so the state of a line that cannot run still appears,
        // though its next state may not.
        const size_t from = states.Add(instruction.State, line.Number);
        hasInstruction.resize(diagram.States.size());
        hasInstruction[from] = true;
        // Line numbers start at 1, so 0 can mean not set yet.
        if (diagram.States[from].OwnLine == 0)
            diagram.States[from].OwnLine = line.Number;
        // The machine halts in the end state before it looks at the instruction.
        if (!wins[i] || instruction.State == read.EndState)
            continue;
        const size_t to = states.Add(instruction.NextState, line.Number);
        // Instructions between the same two states share an edge: a to b on x and a to b on y give
        // one edge with two labels. from and to may be equal, which gives a loop.
        const auto [at, added] = edgeOf.try_emplace({from, to}, diagram.Edges.size());
        if (added)
            diagram.Edges.push_back({from, to, {}, {}});
        TDiagramEdge& edge = diagram.Edges[at->second];
        edge.Labels.push_back(InstructionLabel(instruction));
        edge.Lines.push_back(line.Number);
    }
    // States that came in as a next state after the last resize get their false here; without it
    // the loop below would read past the end.
    hasInstruction.resize(diagram.States.size());
    for (size_t i = 0; i < diagram.States.size(); ++i) {
        TDiagramState& state = diagram.States[i];
        state.Start = state.Name == read.StartState;
        state.End = state.Name == read.EndState;
        state.Idle = !state.End && !hasInstruction[i];
    }
    return diagram;
}

std::string DiagramDotText(const TStateDiagram& diagram)
{
    std::string dot = "digraph Quendal {\n"
                      "  charset=\"UTF-8\";\n"
                      "  rankdir=LR;\n"
                      "  node [shape=circle, fontname=\"DejaVu Sans\", fontsize=11];\n"
                      "  edge [fontname=\"DejaVu Sans\", fontsize=10];\n";
    for (size_t i = 0; i < diagram.States.size(); ++i) {
        const TDiagramState& state = diagram.States[i];
        dot += "  s" + std::to_string(i) + " [label=" + Quoted(ShownStateName(state.Name));
        if (state.End)
            dot += ", shape=doublecircle";
        if (state.Idle)
            dot += ", style=dashed";
        dot += "];\n";
        if (state.Start)
            dot += "  start [shape=point, label=\"\"];\n  start -> s" + std::to_string(i) + ";\n";
    }
    for (size_t i = 0; i < diagram.Edges.size(); ++i) {
        const TDiagramEdge& edge = diagram.Edges[i];
        dot += "  s" + std::to_string(edge.From) + " -> s" + std::to_string(edge.To) + " [id=\"e" +
               std::to_string(i) + "\", label=" + EdgeLabel(edge) + "];\n";
    }
    dot += "}\n";
    return dot;
}
