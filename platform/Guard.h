#pragma once

#include "MessageBoxes.h"

#include <functional>

// Runs one event handler. A failure it raises is shown in the error box and the
// handler is abandoned: exceptions must never unwind through Qt's event loop.
void RunGuarded(IMessageBoxes& boxes, const std::function<void()>& handler) noexcept;
