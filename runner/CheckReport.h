#pragma once

#include "LineList.h"

#include <ostream>
#include <string>

inline constexpr int ExitCheckWarning = 6;

// --check: one GNU-style line per finding ("FILE:LINE: Warnung: TEXT", or
// "FILE: ..." where no single line is meant); 0, or ExitCheckWarning if any finding is a warning.
int WriteCheckReport(std::ostream& out, const std::string& programFile, const TLineList& program);
