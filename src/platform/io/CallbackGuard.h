#pragma once

#include <QString>

#include <functional>

// The boundary where a programming error thrown from a callback stops. The ticker's delayed
// calls and frame ticks, the tweens' callbacks and the stage's pointer and key dispatch run
// their callbacks through run(): an exception thrown further would unwind through Qt's event
// loop and abort the app. A caught error writes a diagnostic line naming where it was thrown
// and goes to the fault handler, which the app points at its error screen.
namespace CallbackGuard {

using FaultHandler = std::function<void(const QString &message)>;

// Replaces the handler (empty: the error is only written).
void setFaultHandler(FaultHandler handler);

// Runs fn; returns false when it threw (the error written and handed on).
bool run(const char *where, const std::function<void()> &fn);

} // namespace CallbackGuard
