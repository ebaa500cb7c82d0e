#pragma once

#include "ModelGrading.h"

#include <functional>

// Grades count programs, up to workers of them at once on threads of their own, and hands
// each outcome to report in the programs' order, so the output never depends on timing.
// report returns false to take no more; grade must then soon return (its own stop request),
// as the programs still being graded are waited for.
void GradeInOrder(size_t count, size_t workers, const std::function<TProgramOutcome(size_t)>& grade,
                  const std::function<bool(size_t, TProgramOutcome&)>& report);

// How many programs to grade at once: one per core, as each run keeps a core busy.
size_t GradingWorkers(size_t programs);
