/*
 * Splits CSV text into records of fields and returns nothing as soon as the text breaks the strict
 * form.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

// RFC 4180 read strictly: records end in CR LF, a quoted field may hold anything, "" is a quote.
inline std::optional<std::vector<std::vector<std::string>>> ParseCsv(const std::string& text)
{
    // The last record is always the open one, and each CR LF opens another. A properly ended text
    // therefore leaves an empty record, which is dropped at the end; empty text gives no records.
    std::vector<std::vector<std::string>> rows{{}};
    std::string field;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '"' && field.empty()) {
            for (++i;; ++i) {
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == '"' && (i + 1 >= text.size() || text[i + 1] != '"'))
                    break;
                field += text[i];
                // A doubled quote adds one quote to the field and its second half is skipped here:
                // "a""b" gives a"b.
                i += text[i] == '"';
            }
            ++i;
            if (i < text.size() && text[i] != ',' && text[i] != '\r')
                return std::nullopt;
            // The field is not stored yet: the comma or CR that follows does that.
            continue;
        }
        if (text[i] == ',' || text[i] == '\r') {
            rows.back().push_back(field);
            field.clear();
            if (text[i] == '\r') {
                if (i + 1 >= text.size() || text[i + 1] != '\n')
                    return std::nullopt;
                rows.emplace_back();
                ++i;
            }
        } else if (text[i] == '"' || text[i] == '\n') {
            return std::nullopt;
        } else {
            field += text[i];
        }
        ++i;
    }
    if (!field.empty() || !rows.back().empty())
        return std::nullopt; // the last record lacks its CR LF
    rows.pop_back();
    return rows;
}

