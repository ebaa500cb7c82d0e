#pragma once

#include "LineList.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TFindingLevel {
    Warning, // almost surely a mistake
    Hint,    // may be intended
};

struct TFinding {
    int64_t Line = 0; // 1-based line of the text; 0 where no single line is meant
    TFindingLevel Level = TFindingLevel::Warning;
    std::string Text; // German

    bool operator==(const TFinding&) const = default;
};

// Reports what in a program text is probably not what its author meant. Reads
// the text as LoadProgram does and changes nothing. Findings come in line order
// (line 0 first); the cost grows linearly with the text.
std::vector<TFinding> CheckProgram(const TLineList& lines);

bool HasWarning(const std::vector<TFinding>& findings);

// "Warnung" or "Hinweis".
const char* LevelText(TFindingLevel level);
