/*
 * Reports workbooks as unavailable and answers each write with ENOSYS.
 */
#include "XlsxReport.h"

#include <cerrno>

bool XlsxAvailable() { return false; }

int WriteXlsxFile(const std::string&, const std::vector<TGradeRow>&, const std::vector<TProgramGrade>&, bool)
{
    return ENOSYS;
}
