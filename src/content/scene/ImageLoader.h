#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

namespace scene {

// Loads and decodes one image file (PNG or JPEG); signals complete with the picture in image(),
// or ioError. Completion always comes after load() has returned.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    explicit ImageLoader(QObject *parent = nullptr) : QObject(parent) {}

    QPointer<QObject> metaData;

    // path: relative to the app's installed folder, or absolute.
    void load(const QString &path);
    const QImage &image() const { return m_image; }
    void release() { m_image = QImage(); }

signals:
    void complete();
    void ioError(const QString &reason);

private:
    void read();

    QString m_path;
    QImage m_image;
};

} // namespace scene
