#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

class QPainter;
class QWidget;

// For seeing the app without a display: when BRAMBLE_SNAPSHOT_DIR is set, saves a PNG of the
// window there once a second and whenever asked (on every screen change). capture() is the one
// way the app takes a picture of its window (the automation channel's snapshot uses it too).
class SnapshotWriter : public QObject
{
    Q_OBJECT
public:
    static void startIfRequested(QWidget *window);
    static void snapshotNow(const QString &label);
    static constexpr int JPEG_QUALITY = 85;
    // Writes the picture atomically, as JPEG for a ".jpg" or ".jpeg" name (any case) and as
    // PNG for any other; false when it could not be written (the old file stays).
    static bool writeImage(const QImage &image, const QString &path);
    // "JPEG" or "PNG", as writeImage chooses for path.
    static const char *formatFor(const QString &path);

    // What the window shows. Once the GPU slot exists the scene is painted with QPainter over
    // what the background painter draws (a grab of the widgets never sees the slot's window).
    static QImage capture(QWidget *window);
    // The 3D layer's hook: draws the last 3D frame (read back from the GPU) into the picture
    // before the 2D scene goes on top. Unset: the background is black.
    using BackgroundPainter = std::function<void(QPainter &painter, QSize size)>;
    static void setBackgroundPainter(BackgroundPainter painter);

private:
    SnapshotWriter(QWidget *window, QString dir);
    void save(const QString &label);

    QPointer<QWidget> m_window;
    QString m_dir;
    int m_count = 0;
    qint64 m_lastTick = 0;
};
