#pragma once

#include "platform/io/ConnectionScope.h"
#include "platform/display/DisplayObject.h"
#include "platform/io/Signal.h"
#include "VideoFeed.h"

#include <QList>
#include <QPointer>

class Clip;
class KineticScroller;
class VideoHolder;

// One show of the video list: its title bar and its tiles, one under the other. Pressing the
// title bar collapses the show (the tiles go out of sight) or expands it again; either way
// resizeSignal fires so the owner can lay the list out anew. A tap on a tile opens its video,
// unless the touch was a drag of the list.
class ShowHolder : public DisplayObject
{
    Q_OBJECT
public:
    explicit ShowHolder(QGraphicsItem *parent = nullptr);
    ~ShowHolder() override;

    void create(const QString &title_txt, const QList<VideoInfo> &video_info, int holder_x);

    QString title_name() const;
    void toggle_mode();
    bool isOpen() const;
    // The open height while open, else the closed height.
    int real_height() const { return isOpen() ? m_openHeight : m_closedHeight; }

    Clip *title_mc = nullptr;
    QList<VideoHolder *> video_vec;
    // Consulted before a tap opens a video.
    KineticScroller *container = nullptr;
    Signal<> resizeSignal;

private:
    void listenToTiles();
    void stopListeningToTiles();
    void open(VideoHolder *tile);

    int m_openHeight = 0;
    int m_closedHeight = 0;
    ConnectionScope m_tileTaps;
};
