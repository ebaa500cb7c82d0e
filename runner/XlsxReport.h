#pragma once

#include "GradeRows.h"

#include <string>
#include <vector>

// Whether this build writes Excel workbooks (it needs libxlsxwriter, which the Windows build lacks).
bool XlsxAvailable();

// --xlsx: the rows of --csv on a first sheet (numbers as numbers, the verdict coloured)
// and one row per program on a second, written whole or not at all like --tape-out.
// withModel: the rows have the columns of a model solution, and the second sheet counts the
// undecided cases. Returns 0, or the errno value of the failure.
int WriteXlsxFile(const std::string& path, const std::vector<TGradeRow>& rows,
                  const std::vector<TProgramGrade>& programs, bool withModel = false);
