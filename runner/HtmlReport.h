#pragma once

#include "ClassReport.h"

#include <string>

// The class report as one self-contained HTML page: no network and no other file, readable
// without scripts (a small inline script only sorts the table), with a print stylesheet.
// Every text from a file is escaped, so a program's name or a symbol never becomes markup.
std::string HtmlReportText(const TClassReport& report);

// Writes the page whole or not at all (runner/AtomicFile.h); returns 0 or the errno value.
int WriteHtmlReport(const std::string& path, const TClassReport& report);

// Text as HTML character data or attribute value.
std::string HtmlEscaped(std::string_view text);
