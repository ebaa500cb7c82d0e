#pragma once

#include "Engine.h"
#include "FastMachine.h"

#include <functional>
#include <string>

// Saves the tape as a tape file (one cell per line, CR LF) that reads back as the same
// cells, whole or not at all (runner/AtomicFile.h). Stops early once cancelled() is true.
// Returns 0, or the errno value of the failure: EINTR when cancelled. The cells come
// from engine's runs where it keeps the tape (TEngine::ForEachRun), else from the machine.
int WriteTapeFile(const std::string& path, const TFastMachine& machine,
                  const std::function<bool()>& cancelled = {}, const TEngine* engine = nullptr);

// The German message for a tape file that could not be written, naming it and the reason.
std::string TapeOutFailure(const std::string& path, int error);
