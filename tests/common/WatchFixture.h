#pragma once

#include "ScreenFixture.h"

#include <QPointF>

class QGraphicsItem;
class VideoSelectionScreen;

// The screens' fixture with what the Watch suites look at: the video list and its tiles.
class WatchFixture : public ScreenFixture
{
public:
    explicit WatchFixture(const QString &serverBase, QSize size = {1920, 1080}, const QString &language = QStringLiteral("en"))
        : ScreenFixture(serverBase, size, language)
    {
    }

    // The centre of a node's bounds on the stage.
    static QPointF centreOf(const QGraphicsItem *item);
    // The video list, while it is current.
    static VideoSelectionScreen *list();
    // Opens the video list and waits until it shows its show or a message.
    VideoSelectionScreen *openList();
    // Waits until that many tiles have their picture or the Wi-Fi sign.
    static bool picturesSettled(VideoSelectionScreen *screen, int expected);
};
