#pragma once

#include <ostream>
#include <string_view>

// Writes text (UTF-8) as a JSON string literal, escaping what JSON requires.
void WriteJsonString(std::ostream& out, std::string_view text);
