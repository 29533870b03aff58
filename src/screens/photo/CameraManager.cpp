/*
 * Holds one camera and one live view as static state and keeps the two in step. create_video makes
 * the pair, stop and start pause and resume it, and purge_video lets it go, also when the view
 * leaves the stage by itself. The access answer in _accepted outlives the pair, so the next
 * create_video can act on it at once.
 */
#include "CameraManager.h"

#include "platform/device/CameraFeed.h"
#include "platform/device/DeviceCapabilities.h"
#include "platform/device/LiveView.h"
#include "platform/io/Log.h"

LiveView *CameraManager::create_video(std::optional<QRectF> rect, int fps)
{
    std::unique_ptr<CameraFeed> feed = DeviceCapabilities::hasCamera() ? CameraFeed::defaultCamera() : nullptr;
    if (!feed) {
        _accepted = -1;
        onSelect.dispatch(false);
        return nullptr;
    }
    // Reached with a new feed in hand; without a camera the earlier pair stays as it was.
    if (s_camera || s_video)
        purge_video();
    if (rect)
        _rect = *rect;
    s_camera = std::move(feed);
    s_camera->setMode(_rect.size().toSize(), fps);

    auto *view = new LiveView(_rect.size());
    view->setName(QStringLiteral("video"));
    view->setSmoothing(true);
    s_video = view;
    // Leaving the display tree in any way frees the camera.
    s_removed = QObject::connect(view, &DisplayObject::removedFromStage, view, [view] {
        // A view that has since been replaced must not take its successor's camera down.
        if (s_video == view)
            purge_video();
    });
    s_access = QObject::connect(s_camera.get(), &CameraFeed::accessChanged, s_camera.get(), &CameraManager::onAccessChanged);
    // onAccessChanged reports changes alone, so an answer known from before is announced here; a
    // known refusal opens the privacy settings instead.
    if (_accepted == 1)
        onSelect.dispatch(true);
    else if (_accepted == -1)
        CameraFeed::openPrivacySettings(QStringLiteral("default"));
    view->attachCamera(s_camera.get());
    s_camera->start();
    return view;
}

void CameraManager::onAccessChanged(const QString &code)
{
    // A camera reports its state again at every start: only a change is news.
    const int before = _accepted;
    if (code == CameraFeed::UNMUTED)
        _accepted = 1;
    else if (code == CameraFeed::MUTED)
        _accepted = -1;
    if (_accepted != before)
        onSelect.dispatch(_accepted == 1);
}

QImage CameraManager::screenshot()
{
    if (!s_video)
        return {};
    // A clip left on the view would cut the still.
    s_video->clearClipRect();
    const QSize size = s_video->viewSize().toSize();
    QImage still = s_video->drawToImage(size, QTransform(), Qt::white);
    return still.convertToFormat(QImage::Format_RGB32);
}

LiveView *CameraManager::video()
{
    if (!s_video)
        return create_video(_rect, 25);
    return s_video;
}

void CameraManager::start()
{
    if (!s_video || !s_camera)
        return;
    s_video->attachCamera(s_camera.get());
    s_camera->start();
}

void CameraManager::stop()
{
    if (!s_video)
        return;
    s_video->detachCamera();
    if (s_camera)
        s_camera->stop();
}

void CameraManager::purge_video()
{
    // Cut first, so that removing the view later does not lead back here. The view itself is let
    // go, not deleted.
    QObject::disconnect(s_removed);
    QObject::disconnect(s_access);
    if (s_video)
        s_video->detachCamera();
    s_video = nullptr;
    s_camera.reset();
}

void CameraManager::purge()
{
    purge_video();
    onSelect.removeAll();
    Log::line(QStringLiteral("[ CameraManager ] REMOVED ALL"));
}

void CameraManager::resetForTesting()
{
    purge_video();
    onSelect.removeAll();
    _accepted = 0;
    _rect = QRectF(0, 0, 640, 360);
}
