#pragma once

#include "LineList.h"

#include <string>

// A tape written as one word (UTF-8): one cell per character, or, where the
// word holds a space, one cell per space-separated symbol, so that symbols of
// several characters can be written too ("ab c d"). The empty word has no cells.
TLineList CellsOfWord(const std::string& word);

// The cells as such a word: run together where every cell is one character
// other than a space, else separated by single spaces.
std::string WordOfCells(const TLineList& cells);
