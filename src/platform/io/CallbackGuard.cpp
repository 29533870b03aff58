/*
 * Runs callbacks so that an exception becomes a log line, a call to the one shared fault handler
 * and a false result.
 */
#include "CallbackGuard.h"

#include "BrambleError.h"
#include "Log.h"

#include <exception>

namespace {

CallbackGuard::FaultHandler &handler()
{
    static CallbackGuard::FaultHandler h;
    return h;
}

bool &handling()
{
    static bool h = false;
    return h;
}

} // namespace

void CallbackGuard::setFaultHandler(FaultHandler h)
{
    handler() = std::move(h);
}

bool CallbackGuard::run(const char *where, const std::function<void()> &fn)
{
    QString message;
    try {
        fn();
        return true;
    } catch (const BrambleError &error) {
        // Caught ahead of std::exception, its base class, to keep the QString message without a
        // conversion through 8-bit text.
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("an unknown error");
    }
    Log::line(QStringLiteral("[ CallbackGuard ] Error in %1: %2").arg(QLatin1String(where), message));
    // A handler that throws (or faults again while it runs) must not loop back into itself.
    if (handler() && !handling()) {
        // While this is set, a nested run() that fails is logged but does not call the handler
        // again.
        handling() = true;
        try {
            handler()(message);
        } catch (...) {
            Log::line(QStringLiteral("[ CallbackGuard ] The fault handler failed too"));
        }
        handling() = false;
    }
    return false;
}
