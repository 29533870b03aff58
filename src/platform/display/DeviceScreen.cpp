/*
 * Takes the screen size from the environment first, then from the primary screen, then from a
 * fixed fallback.
 */
#include "DeviceScreen.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

QSize DeviceScreen::requestedWindowSize()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)\\s*[xX]\\s*(\\d+)\\s*$"));
    const auto match = pattern.match(qEnvironmentVariable("BRAMBLE_SCREEN"));
    if (!match.hasMatch())
        return {};
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // QSize counts 0 as valid, so a zero side, or a number too large for toInt() (which yields 0),
    // is turned into an invalid size here.
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

QSize DeviceScreen::fullScreenSize()
{
    const QSize requested = requestedWindowSize();
    if (requested.isValid())
        return requested;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    return {1920, 1080};
}

QSize DeviceScreen::landscape(QSize size)
{
    // 1080x1920 becomes 1920x1080.
    return {std::max(size.width(), size.height()), std::min(size.width(), size.height())};
}
