#pragma once

#include <string>
#include <vector>

// An ordered list of lines (UTF-8 bytes, no line-break characters): what the
// editors hand over and what the machine keeps as its tape.
using TLineList = std::vector<std::string>;
