/*
 * Grades programs through a sliding window of futures: results leave strictly by index while later
 * programs are already running.
 */
#include "ProgramGrader.h"

#include <algorithm>
#include <deque>
#include <future>
#include <thread>

void GradeInOrder(size_t count, size_t workers, const std::function<TProgramOutcome(size_t)>& grade,
                  const std::function<bool(size_t, TProgramOutcome&)>& report)
{
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i) {
            TProgramOutcome outcome = grade(i);
            if (!report(i, outcome))
                return;
        }
        return;
    }
    std::deque<std::future<TProgramOutcome>> running;
    size_t next = 0;
    for (size_t i = 0; i < count; ++i) {
        // With 3 workers, programs 0 to 2 start at once; program 3 starts only after outcome 0 was
        // reported, even if program 1 finished first.
        for (; next < count && running.size() < workers; ++next)
            running.push_back(std::async(std::launch::async, grade, next));
        TProgramOutcome outcome = running.front().get();
        running.pop_front();
        if (!report(i, outcome))
            return; // the futures left wait for their programs as they are destroyed
    }
}

size_t GradingWorkers(size_t programs)
{
    // hardware_concurrency may return 0, which becomes 1 here. For 0 programs the inner max keeps
    // clamp's upper bound from falling below its lower one.
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::max<size_t>(programs, 1));
}
