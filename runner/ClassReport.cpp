#include "ClassReport.h"

#include <ctime>

void TClassReport::AddFailure(TReportCase failure)
{
    TReportProgram& program = Programs.back();
    ++program.FailureCount;
    if (program.Failures.size() < MaxKeptFailures)
        program.Failures.push_back(std::move(failure));
}

std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}
