/*
 * Supplies images from a real camera, a looping video file or a still picture, chosen once in
 * defaultCamera. start builds the player or capture session with its sink, and stop tears them
 * down, so the feed can be started again. Camera and video frames pass through onVideoFrame to
 * deliver, while a still is delivered once, straight from start.
 */
#include "CameraFeed.h"

#include "platform/io/Log.h"

#include <QCamera>
#include <QCameraDevice>
#include <QFileInfo>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <cmath>

CameraFeed::CameraFeed() = default;

CameraFeed::~CameraFeed()
{
    stop();
}

std::unique_ptr<CameraFeed> CameraFeed::defaultCamera()
{
    const QString fake = qEnvironmentVariable("BRAMBLE_CAMERA");
    if (!fake.isEmpty()) {
        // A path that is not a file means no camera at all; the real one is not tried instead.
        if (!QFileInfo(fake).isFile())
            return nullptr;
        std::unique_ptr<CameraFeed> feed(new CameraFeed);
        QImageReader reader(fake);
        // Whatever Qt cannot read as an image is taken for a video. Whether it plays shows only
        // after start.
        if (reader.canRead()) {
            feed->m_still = reader.read().convertToFormat(QImage::Format_RGB32);
        } else {
            feed->m_videoFile = fake;
        }
        return feed;
    }
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return nullptr;
    std::unique_ptr<CameraFeed> feed(new CameraFeed);
    feed->m_camera = new QCamera(device, feed.get());
    return feed;
}

void CameraFeed::setMode(QSize size, int fps)
{
    m_size = size;
    m_fps = fps;
    if (!m_camera)
        return;
    // The nearest of the camera's formats: size first, then frame rate.
    const auto formats = m_camera->cameraDevice().videoFormats();
    QCameraFormat best;
    double bestScore = 0;
    for (const QCameraFormat &format : formats) {
        const QSize r = format.resolution();
        // One frame per second weighs as much as ten pixels. For 640x480 at 30, a 640x480 format
        // at 15 scores 150 and 800x600 at 30 scores 280, so the first wins.
        const double score = std::abs(r.width() - size.width()) + std::abs(r.height() - size.height())
                             + 10 * std::abs(format.maxFrameRate() - fps);
        // The null test lets the first format in, as bestScore starts at 0. On a tie the earlier
        // format stays.
        if (best.isNull() || score < bestScore) {
            best = format;
            bestScore = score;
        }
    }
    if (!best.isNull())
        m_camera->setCameraFormat(best);
}

void CameraFeed::start()
{
    if (m_active)
        return;
    // Set before anything starts, because onVideoFrame drops frames while the feed is inactive.
    m_active = true;
    if (m_camera) {
        m_session = new QMediaCaptureSession(this);
        m_sink = new QVideoSink(this);
        m_session->setCamera(m_camera);
        m_session->setVideoSink(m_sink);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, &CameraFeed::onVideoFrame);
        connect(m_camera, &QCamera::activeChanged, this, [this](bool active) {
            if (active)
                emit accessChanged(UNMUTED);
        });
        connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &) {
            if (error != QCamera::NoError)
                emit accessChanged(MUTED);
        });
        m_camera->start();
        return;
    }
    if (!m_videoFile.isEmpty()) {
        m_player = new QMediaPlayer(this);
        m_sink = new QVideoSink(this);
        m_player->setVideoSink(m_sink);
        m_player->setLoops(QMediaPlayer::Infinite);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, &CameraFeed::onVideoFrame);
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &) {
            if (error != QMediaPlayer::NoError) {
                Log::line(QStringLiteral("[ CameraFeed ] the fake camera's video does not play"));
                emit accessChanged(MUTED);
            }
        });
        m_player->setSource(QUrl::fromLocalFile(QFileInfo(m_videoFile).absoluteFilePath()));
        m_player->play();
        emit accessChanged(UNMUTED);
        return;
    }
    // Both signals go out before start returns, so listeners must be connected beforehand.
    emit accessChanged(UNMUTED);
    deliver(m_still);
}

void CameraFeed::stop()
{
    if (!m_active)
        return;
    // Cleared first, so a frame arriving during the shutdown is ignored.
    m_active = false;
    if (m_camera)
        m_camera->stop();
    if (m_player)
        m_player->stop();
    // The player and session go before the sink they feed. Deleting a null pointer does nothing,
    // so unused ones need no test.
    delete m_player;
    delete m_session;
    delete m_sink;
    m_player = nullptr;
    m_session = nullptr;
    m_sink = nullptr;
}

void CameraFeed::onVideoFrame(const QVideoFrame &videoFrame)
{
    if (!m_active || !videoFrame.isValid())
        return;
    deliver(videoFrame.toImage());
}

void CameraFeed::deliver(const QImage &image)
{
    // Stored before the signal, so a slot that reads m_frame finds the image it was just sent.
    m_frame = image;
    emit frame(image);
}

void CameraFeed::openPrivacySettings(const QString &panel)
{
    Log::line(QStringLiteral("[ CameraFeed ] no privacy settings panel '%1' on this platform").arg(panel));
}
