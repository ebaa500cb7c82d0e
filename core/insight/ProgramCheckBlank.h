#pragma once

#include "LineList.h"

#include <string>

// The tape's blank is its last line. A tape that lost its blank line makes its last
// word symbol the blank, and a program waiting for "_" then runs on for ever. Returns
// the hint (German) when the program reads a symbol that looks like a blank ("_", or
// the sample tape's blank) that is neither on the tape nor its blank, while the
// tape's blank looks like none; else an empty string. Tapes padded with their blank
// and tapes without a word are fine.
std::string CheckTapeBlank(const TLineList &program, const TLineList &tape);
