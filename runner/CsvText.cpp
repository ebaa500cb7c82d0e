/*
 * Writes CSV records, quoting a field only where its content calls for it.
 */
#include "CsvText.h"

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    // A quote inside is doubled: a"b becomes "a""b".
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

void WriteCsvRow(std::ostream& out, const std::vector<std::string>& fields)
{
    for (size_t i = 0; i < fields.size(); ++i)
        out << (i == 0 ? "" : ",") << CsvField(fields[i]);
    out << "\r\n";
}
