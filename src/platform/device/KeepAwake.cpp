/*
 * Asks the desktop's screen saver service, over the session bus, not to start, at most once per
 * process; a failure at any step ends the attempt quietly.
 */
#include "KeepAwake.h"

#include "platform/io/Log.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

void KeepAwake::enable()
{
    static bool done = false;
    if (done)
        return;
    // Set before the bus is tried, so that a missing bus or service is not tried again by later
    // calls.
    done = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (!saver.isValid())
        return;
    // The cookie is held until the process ends, which lifts the inhibition.
    const QDBusReply<uint> reply = saver.call(QStringLiteral("Inhibit"), QStringLiteral("bramble"),
                                              QStringLiteral("Playing"));
    if (reply.isValid())
        Log::line(QStringLiteral("[ KeepAwake ] screen saver inhibited"));
}
