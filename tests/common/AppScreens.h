#pragma once

#include "StageFixture.h"

#include <QSize>
#include <QString>
#include <memory>

class DisplayObject;
class QGraphicsItem;
class VideoSelectionScreen;

// The app as far as its screens need it, without the start-up: a stage of the given size on a
// manual ticker, the globals for that size, fresh saved data, the language, the shipped
// libraries and atlas, and every registered screen; the content server at serverBase.
class AppScreens
{
public:
    explicit AppScreens(const QString &serverBase, QSize size = {1920, 1080}, const QString &language = QStringLiteral("en"));
    ~AppScreens();

    bool ready = false;
    Stage &stage() { return m_stage->stage(); }
    void advance(qint64 ms) { m_stage->advance(ms); }
    static QString current();
    // The centre of a node's bounds on the stage.
    static QPointF centreOf(const QGraphicsItem *item);

    // The video list, once it is current.
    static VideoSelectionScreen *list();
    // Opens the video list and waits until it shows its show or a message.
    VideoSelectionScreen *openList();
    // Waits until that many tiles have their picture or the Wi-Fi sign.
    bool picturesSettled(VideoSelectionScreen *screen, int expected);

private:
    std::unique_ptr<StageFixture> m_stage;
};
