#pragma once

#include "LongRun.h"

#include <ostream>
#include <string>
#include <vector>

// quendal-run as a function: args without the program name; returns the exit status.
int RunQuendal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const TRunEnvironment& environment = {});
