#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// One CSV record as RFC 4180 has it: fields with a comma, quote or line break in
// double quotes (quotes doubled), CR LF at the end.
void WriteCsvRow(std::ostream& out, const std::vector<std::string>& fields);

std::string CsvField(std::string_view text);
