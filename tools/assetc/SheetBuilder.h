#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class Palette;

// Rasterises sprite files (one SVG per picture, named after the picture) at full size, packs
// them into one sheet and writes it with its frame data at full, half and quarter size.
// Rectangles are whole multiples of 4 pixels, so the smaller sheets cut cleanly.
class SheetBuilder
{
public:
    explicit SheetBuilder(const Palette *palette) : m_palette(palette) {}

    void build(const QStringList &svgFiles);

    const QImage &sheet() const { return m_sheet; }
    // {"frames": {name: {"frame": {x, y, w, h}, "sourceSize": {w, h}}}, "meta": {...}}
    QJsonObject frameData(const QString &imageName) const;

    // Writes <dir>/<name>.<format> and <name>.json at a scale (1, 0.5 or 0.25); the frame
    // data always holds the full-size rectangles.
    void write(const QString &imagePath, const QString &jsonPath, double scale, const char *format) const;

private:
    struct Sprite { QString name; QImage image; QRect rect; QSize source; };
    QImage rasterise(const QString &path, QSize *source) const;

    const Palette *m_palette;
    QVector<Sprite> m_sprites;
    QImage m_sheet;
};
