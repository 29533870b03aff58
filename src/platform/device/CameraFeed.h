#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

// The pictures of the device camera, one QImage per frame. On a device with a camera it is
// QCamera + QMediaCaptureSession + QVideoSink. The fake camera for tests and demos,
// BRAMBLE_CAMERA=<file>, shows a still image as a camera that never changes, or plays a video
// file looped. Access changes are reported with the status codes "Camera.Unmuted" (pictures
// are coming) and "Camera.Muted" (access refused or the camera failed).
class CameraFeed : public QObject
{
    Q_OBJECT
public:
    static inline const QString UNMUTED = QStringLiteral("Camera.Unmuted");
    static inline const QString MUTED = QStringLiteral("Camera.Muted");

    // The device's default camera (or the fake), or null when there is none.
    static std::unique_ptr<CameraFeed> defaultCamera();
    ~CameraFeed() override;

    // Asks for pictures near this size and rate; the platform picks its nearest mode.
    void setMode(QSize size, int fps);
    void start();
    void stop();
    bool isActive() const { return m_active; }
    bool isFake() const { return !m_camera; }
    QImage currentFrame() const { return m_frame; }

    // The platform's camera privacy settings; desktops have none, so this does nothing there.
    static void openPrivacySettings(const QString &panel);

signals:
    void frame(const QImage &image);
    void accessChanged(const QString &code);

private:
    CameraFeed();
    void onVideoFrame(const QVideoFrame &videoFrame);
    void deliver(const QImage &image);

    QImage m_still;
    QString m_videoFile;
    QImage m_frame;
    bool m_active = false;
    QSize m_size;
    int m_fps = 25;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QMediaPlayer *m_player = nullptr;
    QVideoSink *m_sink = nullptr;
};
