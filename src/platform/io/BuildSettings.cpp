/*
 * Hands out values compiled in as macros; only the content server's base can be replaced at run
 * time, by an environment variable read on each call.
 */
#include "BuildSettings.h"

#include "BuildSettingsValues.h"

QString BuildSettings::contentServerBase()
{
    QString base = qEnvironmentVariable("BRAMBLE_CONTENT_SERVER");
    if (base.isEmpty())
        base = QStringLiteral(BRAMBLE_CONTENT_SERVER_BASE);
    // Callers append relative paths directly, as messageSendUrl() does.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString BuildSettings::messageSendUrl()
{
    const QString url = QStringLiteral(BRAMBLE_MESSAGE_SEND_URL);
    return url.isEmpty() ? contentServerBase() + QStringLiteral("php/send.php") : url;
}

QString BuildSettings::showMailbox()
{
    return QStringLiteral(BRAMBLE_SHOW_MAILBOX);
}

QString BuildSettings::analyticsTrackerId()
{
    return QStringLiteral(BRAMBLE_ANALYTICS_TRACKER_ID);
}

QString BuildSettings::appStoreId()
{
    return QStringLiteral(BRAMBLE_APP_STORE_ID);
}
