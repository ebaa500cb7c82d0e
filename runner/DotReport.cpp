/*
 * Prints the program's state diagram as DOT text.
 */
#include "DotReport.h"

#include "StateDiagram.h"

int WriteDotReport(std::ostream& out, const TLineList& program)
{
    out << DiagramDotText(BuildStateDiagram(program));
    return 0;
}
