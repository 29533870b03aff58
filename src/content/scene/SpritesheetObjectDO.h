#pragma once

#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QString>

namespace scene {

// One picture handed out by a scene spritesheet: the pixels, the frame's record from the frame
// data, and the picture's name. Owned by the sheet's cache; freed with the sheet.
class SpritesheetObjectDO
{
public:
    // content: where the frame's pixels lie in the picture (a picture grown to powers of two
    // has transparent margins); the whole picture when not given.
    SpritesheetObjectDO(QImage bitmap, QJsonObject data, QString name, QRect content = {})
        : m_bitmap(std::move(bitmap)), m_data(std::move(data)), m_name(std::move(name)),
          m_content(content.isNull() ? m_bitmap.rect() : content) {}

    const QImage &bitmap() const { return m_bitmap; }
    QRect content() const { return m_content; }
    const QJsonObject &data() const { return m_data; }
    const QString &name() const { return m_name; }

    void dispose() { m_bitmap = QImage(); }

private:
    QImage m_bitmap;
    QJsonObject m_data;
    QString m_name;
    QRect m_content;
};

} // namespace scene
