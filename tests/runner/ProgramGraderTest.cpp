/*
 * Checks that GradeInOrder grades on several threads yet reports in order, and that it stops once
 * a report returns false. Atomics count what the workers do, while the report callbacks fill plain
 * vectors.
 */
#include "ProgramGrader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Later programs finish first: the reports must still come in the programs' order.
TEST(ProgramGrader, reportsInTheProgramsOrderWithAtMostTheWorkersAtOnce)
{
    for (const size_t workers : {1u, 3u}) {
        std::atomic<int> running{0}, most{0};
        const auto grade = [&](size_t i) {
            const int now = ++running;
            // Raises most to now without a lock. A failed exchange reloads seen, so the loop ends
            // once the value is stored or another thread has stored one at least as high.
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            // Program 0 sleeps 16 ms and program 7 only 2 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * (8 - int(i))));
            --running;
            TProgramOutcome outcome;
            outcome.Passed = i;
            return outcome;
        };
        std::vector<size_t> order;
        GradeInOrder(8, workers, grade, [&](size_t i, TProgramOutcome& outcome) {
            EXPECT_EQ(outcome.Passed, i);
            order.push_back(i);
            return true;
        });
        EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7})) << workers;
        EXPECT_LE(most, int(workers));
    }
}

TEST(ProgramGrader, aReportThatWantsNoMoreEndsTheGrading)
{
    std::atomic<size_t> graded{0};
    std::vector<size_t> reported;
    GradeInOrder(
        20, 2, [&](size_t) { return ++graded, TProgramOutcome(); },
        [&](size_t i, TProgramOutcome&) {
            reported.push_back(i);
            return i < 2;
        });
    EXPECT_EQ(reported, (std::vector<size_t>{0, 1, 2}));
    EXPECT_LE(graded, 5u); // the three reported and at most the two started beside them
}

} // namespace
