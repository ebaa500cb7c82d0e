/*
 * Prints what CheckProgram finds, one line per finding, and turns the findings into the exit
 * status.
 */
#include "CheckReport.h"

#include "ProgramCheck.h"

int WriteCheckReport(std::ostream& out, const std::string& programFile, const TLineList& program)
{
    const auto findings = CheckProgram(program);
    for (const TFinding& finding : findings) {
        out << programFile;
        if (finding.Line > 0)
            out << ':' << finding.Line;
        out << ": " << LevelText(finding.Level) << ": " << finding.Text << '\n';
    }
    return HasWarning(findings) ? ExitCheckWarning : 0;
}
