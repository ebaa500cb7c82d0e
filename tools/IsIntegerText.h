#pragma once

#include <string_view>

// True when text is non-empty and made of "+", "-" and decimal digits only.
// It checks characters, not syntax: "+-" and "1-2" pass.
bool IsIntegerText(std::string_view text);
