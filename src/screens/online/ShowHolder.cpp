/*
 * Lays out a title bar with video tiles below it and folds them away on demand. The bar's frame is
 * the open state itself (1 open, 2 closed), and isOpen(), real_height() and toggle_mode() all rely
 * on it. Tile taps are connected only while the show is open.
 */
#include "ShowHolder.h"

#include "VideoHolder.h"
#include "VideoScreen.h"
#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "core/StateManager.h"
#include "ui/KineticScroller.h"

ShowHolder::ShowHolder(QGraphicsItem *parent) : DisplayObject(parent) { setName(QStringLiteral("ShowHolder")); }

ShowHolder::~ShowHolder() { stopListeningToTiles(); }

void ShowHolder::create(const QString &title_txt, const QList<VideoInfo> &video_info, int holder_x)
{
    const double s = Global::scaleFactor;
    title_mc = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("VideoBar1"));
    title_mc->textField(QStringLiteral("txt"))->setText(title_txt);
    title_mc->setWidth(Global::stageWidth);
    // Keeps the bar's proportions after its width was stretched to the stage.
    title_mc->setScaleY(title_mc->scaleX());
    title_mc->gotoAndStop(1);
    title_mc->setButtonMode(true);
    addChild(title_mc);
    connect(title_mc, &DisplayObject::pressed, this, [this] { toggle_mode(); });

    // Both heights start as bar plus gap, and the tiles then add to the open one. With s = 0.5, a
    // bar 95 high gives 100, so the first tile sits at 100; if it is 200 high, the next sits at
    // 100 + 200 + 25 = 325.
    m_openHeight = m_closedHeight = int(title_mc->height() + 10 * s);
    for (const VideoInfo &video : video_info) {
        auto *tile = new VideoHolder;
        tile->create(video.picture, video.name, video.link);
        tile->setPos(holder_x, m_openHeight);
        addChild(tile);
        video_vec << tile;
        m_openHeight = int(m_openHeight + tile->real_height + 50 * s);
    }
    listenToTiles();
}

QString ShowHolder::title_name() const
{
    return title_mc ? title_mc->textField(QStringLiteral("txt"))->text() : QString();
}

bool ShowHolder::isOpen() const { return title_mc && title_mc->currentFrame() == 1; }

void ShowHolder::toggle_mode()
{
    if (!title_mc)
        return;
    // Collapsed tiles are only hidden: they keep their pictures for the next expansion.
    const bool opening = !isOpen();
    title_mc->gotoAndStop(opening ? 1 : 2);
    for (VideoHolder *tile : video_vec)
        tile->setVisible(opening);
    if (opening)
        listenToTiles();
    else
        stopListeningToTiles();
    // Sent last, so a listener that asks for real_height() gets the new height.
    resizeSignal.dispatch();
}

void ShowHolder::listenToTiles()
{
    // Dropping the old connections first keeps one tap from opening a video twice.
    stopListeningToTiles();
    for (VideoHolder *tile : video_vec)
        m_tileTaps << connect(tile, &DisplayObject::clicked, this, [this, tile] { open(tile); });
}

void ShowHolder::stopListeningToTiles()
{
    m_tileTaps.release();
}

void ShowHolder::open(VideoHolder *tile)
{
    // A touch that dragged the list is not a tap.
    if (!container || !container->valid_click())
        return;
    // Set before the switch, because the video screen takes its video from this static member.
    VideoScreen::video_url = tile->video_url();
    StateManager::stateNamed(QStringLiteral("VideoScreen"));
}
