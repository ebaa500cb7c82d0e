// Engines: proves a machine endless by a set of configurations it never leaves, such as a binary counter's.
#pragma once

#include "EndlessCheck.h"

#include <cstdint>

// Looks for a set of the form TClosedSetCertificate describes that holds the
// machine as it stands: a few cells at the tape's start that stay (the wall,
// such as a counter's $), then any cells of a few symbols. A counter that walks
// right from its low digit carrying and back to the wall stays in such a set
// however large its number grows, where no rule repeats with constant changes.
// Grows the set from the machine's configuration, step by step in the abstract,
// until it is closed (a certificate) or a step from it halts, changes the wall
// or leaves the tape (none). budget bounds the configurations looked at.
bool FindClosedSet(const TFastMachine& machine, int64_t budget, TClosedSetCertificate& set);
