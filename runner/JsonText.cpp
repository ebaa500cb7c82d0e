/*
 * Writes the text byte by byte between quotes, escaping quotes, backslashes and bytes below 0x20
 * and passing all others through unchanged.
 */
#include "JsonText.h"

#include <cstdio>

void WriteJsonString(std::ostream& out, std::string_view text)
{
    out << '"';
    for (const char ch : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
        // characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out << "\\\"";
            break;
        case '\\':
            out << "\\\\";
            break;
        case '\n':
            out << "\\n";
            break;
        case '\r':
            out << "\\r";
            break;
        case '\t':
            out << "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out << escaped;
            } else {
                out << ch;
            }
        }
    }
    out << '"';
}
