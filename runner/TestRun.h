#pragma once

#include "LongRun.h"
#include "RunnerOptions.h"

#include <ostream>

// --tests: every case of the test file on every program; returns the exit status
// (0 all passed, 4 a case failed, 2 a file could not be read, 130 interrupted).
int RunTests(const TRunnerOptions& options, const TRunEnvironment& environment, std::ostream& out,
             std::ostream& err);
