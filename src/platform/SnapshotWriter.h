#pragma once

#include <QObject>
#include <QPointer>

class QImage;
class QWidget;

// For seeing the app without a display: when BRAMBLE_SNAPSHOT_DIR is set, saves a PNG of the
// window there once a second and whenever asked (on every screen change).
class SnapshotWriter : public QObject
{
    Q_OBJECT
public:
    static void startIfRequested(QWidget *window);
    static void snapshotNow(const QString &label);
    // Writes a PNG atomically; false when it could not be written (the old file stays).
    static bool writeImage(const QImage &image, const QString &path);

private:
    SnapshotWriter(QWidget *window, QString dir);
    void save(const QString &label);

    QPointer<QWidget> m_window;
    QString m_dir;
    int m_count = 0;
    qint64 m_lastTick = 0;
};
