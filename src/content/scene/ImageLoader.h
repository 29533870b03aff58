#pragma once

#include "content/FileLoader.h"

#include <QImage>

namespace scene {

// Loads and decodes one image file (PNG or JPEG); signals complete with the picture in image(),
// or ioError. Completion always comes after load() has returned.
class ImageLoader : public FileLoader
{
    Q_OBJECT
public:
    explicit ImageLoader(QObject *parent = nullptr) : FileLoader(parent) {}

    const QImage &image() const { return m_image; }
    void release() { m_image = QImage(); }

protected:
    void read() override;

private:
    QImage m_image;
};

} // namespace scene
