#pragma once

#include "CameraInfoScreen.h"

#include "core/State.h"

#include <QMetaObject>
#include <QPointer>

class Clip;
class LiveView;
class RectShape;

// The first step of Funky photos: the live camera picture full screen, a capture button, the
// instructions and home. Capture takes a still into StickerScreen::photo_bmd, flashes white
// for half a second and goes on to the sticker editor. Without a live picture (no camera,
// access refused) the capture button stays dimmed: it never makes an empty photo.
class CameraScreen : public State
{
    Q_OBJECT
public:
    CameraScreen();
    void onReady() override;
    void purge() override;

    static constexpr qint64 FLASH_MS = 500;

    Clip *captureButton() const { return m_capture; }
    RectShape *flashLayer() const { return m_flash; }
    CameraInfoScreen *instructions() const { return m_info; }
    bool captureReady() const { return m_captureReady; }

private:
    void capture();
    void openInstructions();
    void setCaptureReady(bool ready);

    RectShape *m_flash = nullptr;
    Clip *m_loader = nullptr;
    LiveView *m_video = nullptr;
    Clip *m_home = nullptr;
    Clip *m_capture = nullptr;
    Clip *m_instructions = nullptr;
    QPointer<CameraInfoScreen> m_info;
    bool m_captureReady = false;
    bool m_captured = false;
    QMetaObject::Connection m_infoRemoved;
};
