/*
 * Opens the video list and waits on its contents, using spinUntil to keep events and the ticker
 * running.
 */
#include "WatchFixture.h"

#include "Spin.h"
#include "content/Clip.h"
#include "core/StateManager.h"
#include "platform/display/Bitmap.h"
#include "screens/online/ShowHolder.h"
#include "screens/online/VideoHolder.h"
#include "screens/online/VideoSelectionScreen.h"

QPointF WatchFixture::centreOf(const QGraphicsItem *item)
{
    const auto *node = dynamic_cast<const DisplayObject *>(item);
    return item->mapToScene(node ? node->bounds().center() : item->boundingRect().center());
}

VideoSelectionScreen *WatchFixture::list() { return qobject_cast<VideoSelectionScreen *>(StateManager::current()); }

VideoSelectionScreen *WatchFixture::openList()
{
    show(QStringLiteral("VideoSelectionScreen"));
    // The result of the wait is dropped: after a timeout the caller still gets the current list,
    // or null if another screen is showing.
    spinUntil([] { return list() && (!list()->shows().isEmpty() || list()->findDescendant(QStringLiteral("GenericMessage"))); });
    return list();
}

bool WatchFixture::picturesSettled(VideoSelectionScreen *screen, int expected)
{
    return spinUntil([&] {
        if (screen->shows().isEmpty())
            return false;
        int done = 0;
        // Counts tiles of the first show only. The match is exact, so an expected number below the
        // final count can be missed.
        for (VideoHolder *tile : screen->shows().first()->video_vec)
            done += tile->picture() || tile->clip()->findDescendant(QStringLiteral("WiFiBtn"));
        return done == expected;
    });
}
