#pragma once

#include "TestCase.h"

#include <ostream>
#include <string>

// The counterexample of a program: a heading naming case and input, then the model's run and
// the program's side by side (tape, state, position, steps, reason), one line each.
void WriteCounterexample(std::ostream& out, const std::string& file, size_t number, const TTestCase& test,
                         const TCaseResult& result);
