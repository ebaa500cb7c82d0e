#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

// A text that is no number; what() is a German message naming the text (UTF-8).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An optional sign and at least one decimal digit, in the signed 32-bit range;
// anything else throws EConvertError.
int32_t StrToInt(const QString& text);
