/*
 * Runs the photo step from live picture to still. onReady asks CameraManager for the view, and the
 * view's pictures switch the capture button on through setCaptureReady. capture takes the still,
 * frees the camera and, after the flash, moves on to StickerScreen, which finds the picture in
 * photo_bmd. The instructions lie on top as an overlay, with the camera stopped until they are
 * removed.
 */
#include "CameraScreen.h"

#include "CameraInfoScreen.h"
#include "CameraManager.h"
#include "StickerScreen.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "core/AnalyticsManager.h"
#include "core/StateManager.h"
#include "platform/device/LiveView.h"
#include "platform/display/RectShape.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"
#include "screens/menu/MenuScreen.h"
#include "ui/ShadowedButton.h"
#include "ui/Layout.h"
#include "ui/SoundEmbed.h"

CameraScreen::CameraScreen()
{
    _sf = Global::scaleFactor;
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

void CameraScreen::onReady()
{
    AnalyticsManager::track(QStringLiteral("CameraScreen"));

    m_flash = new RectShape(QRectF(), Qt::white);
    m_flash->setName(QStringLiteral("flash"));
    m_flash->setVisible(false);
    m_flash->setMouseEnabled(false);
    addChild(m_flash);

    m_loader = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("LoaderScreen"));
    // Added before the live view, which therefore covers it; without a camera it stays in sight.
    addChild(m_loader);
    fillArea(m_loader, QRectF(0, 0, _stageWidth, _stageHeight));

    m_video = CameraManager::create_video(QRectF(0, 0, _stageWidth, _stageHeight), 25);
    if (m_video) {
        addChild(m_video);
        // Comes with each new picture; setCaptureReady returns early when nothing changes.
        react(connect(m_video, &LiveView::pictureChanged, this, [this] { setCaptureReady(true); }));
    }

    Ticker::instance().callLater(500, this, [] { SoundEmbed::play_sound(QStringLiteral("pictures")); });

    const double m = 40 * _sf;
    auto button = [this](const char *symbol) { return addShadowedButton(this, QString::fromLatin1(symbol), _sf); };
    m_home = button("HomeBtn");
    m_home->setPos(_stageWidth - int(m_home->width()) / 2 - m, int(m_home->height()) / 2 + m);
    m_capture = button("CameraCaptureBtn");
    m_capture->setPos(int(_stageWidth) / 2, _stageHeight - m_capture->height());
    m_instructions = button("CameraInstrucBtn");
    m_instructions->setPos(m_home->x() - m_instructions->width() - m, int(m_instructions->height()) / 2 + m);

    react(connect(m_home, &DisplayObject::clicked, this, [] { StateManager::state<MenuScreen>(); }));
    react(connect(m_capture, &DisplayObject::clicked, this, [this] { capture(); }));
    react(connect(m_instructions, &DisplayObject::clicked, this, [this] { openInstructions(); }));
    // Sets the button's first look: dimmed, unless the view already has a picture.
    setCaptureReady(m_video && m_video->hasPicture());
}

void CameraScreen::setCaptureReady(bool ready)
{
    // The opacity is compared too because m_captureReady starts out false: the first call with
    // false must still dim a button at full opacity.
    if (ready == m_captureReady && m_capture->opacity() == (ready ? 1.0 : 0.5))
        return;
    m_captureReady = ready;
    // After a capture the button stays hidden and disabled, even if a picture still comes in.
    if (m_captured)
        return;
    m_capture->setOpacity(ready ? 1 : 0.5);
    m_capture->setMouseEnabled(ready);
    m_capture->setMouseChildren(false);
}

void CameraScreen::capture()
{
    if (m_captured || !m_captureReady)
        return;
    // Set before anything else, so a second click during the flash does nothing.
    m_captured = true;
    m_capture->setVisible(false);
    m_capture->setMouseEnabled(false);

    raiseToTop(m_flash);
    // Takes the stage's size at this moment, and the size noted at construction when there is no
    // stage.
    m_flash->setRect(QRectF(0, 0, Global::stage ? Global::stage->stageWidth() : _stageWidth,
                            Global::stage ? Global::stage->stageHeight() : _stageHeight));
    m_flash->setVisible(true);

    // Has to come before the purge, which lets go of the view; screenshot would then return a null
    // image.
    StickerScreen::photo_bmd = CameraManager::screenshot();
    CameraManager::purge();

    // Owned by the screen: leaving within the half second (the back key) cancels the editor.
    Ticker::instance().callLater(FLASH_MS, this, [this] {
        m_flash->setRect(QRectF());
        m_flash->setVisible(false);
        StateManager::state<StickerScreen>();
    });
}

void CameraScreen::openInstructions()
{
    CameraManager::stop();
    m_info = new CameraInfoScreen;
    // Runs however the overlay goes. It is deleted later, not at once, because it is still sending
    // this very signal.
    m_infoRemoved = connect(m_info, &DisplayObject::removedFromStage, this, [this] {
        disconnect(m_infoRemoved);
        if (m_info)
            m_info->deleteLater();
        CameraManager::start();
    });
    addChild(m_info);
}

void CameraScreen::purge()
{
    if (m_loader)
        m_loader->removeFromParent();
    // Otherwise taking the overlay down together with the screen would start the camera again.
    disconnect(m_infoRemoved);
    State::purge();
}
