/*
 * Alternates real events with manual ticker steps. The condition is tested before the deadline, so
 * even wallMs = 0 tests it.
 */
#include "Spin.h"

#include "platform/io/Ticker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool spinUntil(const std::function<bool()> &done, int wallMs, int tickMs)
{
    QDeadlineTimer deadline(wallMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Deferred deletions are sent explicitly, as processEvents alone may leave them queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Ticker::instance().advance(tickMs);
        QThread::msleep(1);
    }
    return true;
}
