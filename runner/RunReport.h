#pragma once

#include "Engine.h"
#include "FastMachine.h"

#include <ostream>
#include <string>

enum class TRunOutcome { Halted, LeftEdge, StepLimit, Breakpoint, Endless };

// How a finished run ended, read off the machine; a breakpoint's step that left
// the tape counts as leaving it.
TRunOutcome OutcomeOf(const TFastMachine& machine, bool atBreakpoint = false);
int ExitCodeOf(TRunOutcome outcome);

// One line on err, starting with the program's name.
void WriteError(std::ostream& err, const std::string& message);

void WriteFileHeader(std::ostream& out, const std::string& tapeFile);
void WriteTraceHeader(std::ostream& out);
// interrupted: the run was stopped by the user (the reason then says so). The cells
// come from engine's runs where it keeps the tape (TEngine::ForEachRun), else from the machine.
// endless: with TRunOutcome::Endless, what proved that the machine never halts, and proof the proof itself.
void WriteTextReport(std::ostream& out, const TFastMachine& machine, TRunOutcome outcome, bool interrupted = false,
                     const TEngine* engine = nullptr, const std::string& endless = {}, const std::string& proof = {});
// tapeFile, when given, goes first as a "file" key.
void WriteJsonReport(std::ostream& out, const TFastMachine& machine, TRunOutcome outcome,
                     const std::string* tapeFile = nullptr, bool interrupted = false,
                     const TEngine* engine = nullptr, const std::string& endless = {}, const std::string& proof = {});
// --rules: every rule the engine proved during the run and how often it was applied, a line
// each; with json an object a line, {"Rule":..., "Applications":...}.
void WriteRulesUsed(std::ostream& out, const TEngine* engine, bool json);
