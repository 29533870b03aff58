#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>

namespace scene {

// One picture handed out by a scene spritesheet: the pixels, the frame's record from the frame
// data, and the picture's name. Owned by the sheet's cache; freed with the sheet.
class SpritesheetObjectDO
{
public:
    SpritesheetObjectDO(QImage bitmap, QJsonObject data, QString name)
        : m_bitmap(std::move(bitmap)), m_data(std::move(data)), m_name(std::move(name)) {}

    const QImage &bitmap() const { return m_bitmap; }
    const QJsonObject &data() const { return m_data; }
    const QString &name() const { return m_name; }

    void dispose() { m_bitmap = QImage(); }

private:
    QImage m_bitmap;
    QJsonObject m_data;
    QString m_name;
};

} // namespace scene
