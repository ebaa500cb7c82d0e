#pragma once

#include "LineList.h"

#include <ostream>

// --dot: the program's state diagram in Graphviz's DOT language; returns the exit status (0).
int WriteDotReport(std::ostream& out, const TLineList& program);
