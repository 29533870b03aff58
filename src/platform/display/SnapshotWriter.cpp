#include "SnapshotWriter.h"

#include "platform/io/Log.h"
#include "platform/gl/Stage3DManager.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/io/Ticker.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace {
SnapshotWriter *s_writer = nullptr;
SnapshotWriter::BackgroundPainter s_background;
}

SnapshotWriter::SnapshotWriter(QWidget *window, QString dir) : QObject(window), m_window(window), m_dir(std::move(dir))
{
    QDir().mkpath(m_dir);
}

void SnapshotWriter::startIfRequested(QWidget *window)
{
    const QString dir = qEnvironmentVariable("BRAMBLE_SNAPSHOT_DIR");
    if (dir.isEmpty() || s_writer)
        return;
    s_writer = new SnapshotWriter(window, dir);
    Log::line(QStringLiteral("[ SnapshotWriter ] saving snapshots in %1").arg(dir));
    connect(&Ticker::instance(), &Ticker::frame, s_writer, [] {
        const qint64 now = Ticker::instance().now();
        if (now - s_writer->m_lastTick >= 1000) {
            s_writer->m_lastTick = now;
            s_writer->save(QStringLiteral("tick"));
        }
    });
}

void SnapshotWriter::snapshotNow(const QString &label)
{
    if (s_writer)
        s_writer->save(label);
}

void SnapshotWriter::setBackgroundPainter(BackgroundPainter painter)
{
    s_background = std::move(painter);
}

QImage SnapshotWriter::capture(QWidget *window)
{
    if (!window || !window->isVisible())
        return {};
    // Once the GPU slot exists the scene is drawn straight into the image, the slot's last
    // frame underneath: a grab of the widgets never sees the slot's own window.
    auto *view = qobject_cast<QGraphicsView *>(window);
    Stage3DProxy *slot = view && view->scene() ? Stage3DManager::proxyOf(view->scene()) : nullptr;
    if (slot && slot->hasContext()) {
        QImage shot(view->viewport()->size(), QImage::Format_RGB32);
        shot.fill(Qt::black);
        QPainter painter(&shot);
        // The 3D scene is not part of the display tree: its last frame goes underneath.
        if (slot->visible())
            painter.drawImage(QRect(shot.rect()), slot->frameImage());
        if (s_background) {
            painter.save();
            s_background(painter, shot.size());
            painter.restore();
        }
        painter.setRenderHints(view->renderHints());
        view->scene()->render(&painter, QRectF(shot.rect()), QRectF(shot.rect()));
        // Native widgets laid over the scene (the web view) are drawn above it, as on screen.
        for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child == view->viewport() || !child->isVisible() || child->inherits("QScrollBar"))
                continue;
            const QPoint at = child->mapTo(view, QPoint(0, 0)) - view->viewport()->mapTo(view, QPoint(0, 0));
            painter.drawImage(at, child->grab().toImage());
        }
        return shot;
    }
    return window->grab().toImage();
}

void SnapshotWriter::save(const QString &label)
{
    const QImage shot = capture(m_window);
    if (shot.isNull())
        return;
    const QString name = QStringLiteral("%1-%2.png").arg(++m_count, 4, 10, QLatin1Char('0')).arg(label);
    for (const QString &file : {name, QStringLiteral("latest.png")}) {
        if (!writeImage(shot, QDir(m_dir).filePath(file)))
            Log::line(QStringLiteral("[ SnapshotWriter ] Could not write %1").arg(file));
    }
}

const char *SnapshotWriter::formatFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPEG" : "PNG";
}

bool SnapshotWriter::writeImage(const QImage &image, const QString &path)
{
    // Written beside the target and renamed over it: a run ended midway (a signal, a full
    // disk) leaves the previous picture whole, never a truncated one.
    const char *format = formatFor(path);
    const int quality = qstrcmp(format, "JPEG") == 0 ? JPEG_QUALITY : -1;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format, quality))
        return false;
    return file.commit();
}
