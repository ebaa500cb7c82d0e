#pragma once

#include "QuendalImpl.h"

#include <ostream>
#include <string>

enum class TRunOutcome { Halted, LeftEdge, StepLimit };

// How a finished run ended, read off the machine.
TRunOutcome OutcomeOf(const TQuendal& machine);
int ExitCodeOf(TRunOutcome outcome);

void WriteTraceHeader(std::ostream& out);
void WriteTraceLine(std::ostream& out, const TQuendal& machine);
void WriteTextReport(std::ostream& out, const TQuendal& machine, TRunOutcome outcome);
void WriteJsonReport(std::ostream& out, const TQuendal& machine, TRunOutcome outcome);

// Writes the tape as a tape file (one cell per line, CR LF); false on failure.
bool WriteTapeFile(const std::string& path, const TLineList& tape);
