/*
 * Turns SVG sprites into one packed sheet. Building rasterises each file, sorts the pictures by
 * height, places them on shelves and paints the sheet; writing then scales that finished sheet and
 * can add its frame data. Building has to come first, and a new build replaces the sprites and
 * sheet of the last.
 */
#include "SheetBuilder.h"

#include "ArtError.h"
#include "Palette.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace {
// A multiple of 4, so sprite positions stay on whole pixels at quarter size, where a gap of 2
// pixels remains.
constexpr int PADDING = 8;
// Rounds up to a multiple of 4: 33.2 becomes 34, then 37 / 4 * 4 = 36.
int up4(double v) { return (int(std::ceil(v)) + 3) / 4 * 4; }
}

QImage SheetBuilder::rasterise(const QString &path, QSize *source) const
{
    if (m_palette) {
        pugi::xml_document doc;
        if (!doc.load_file(path.toLocal8Bit().constData()))
            throw ArtError(QFileInfo(path).fileName(), QStringLiteral("file"), QStringLiteral("is not well-formed XML"));
        if (const auto foreign = m_palette->firstForeign(doc.document_element()))
            throw ArtError(QFileInfo(path).fileName(),
                           QStringLiteral("<%1 id=\"%2\">").arg(QString::fromUtf8(foreign->first.name()),
                                                              QString::fromUtf8(foreign->first.attribute("id").value())),
                           QStringLiteral("colour %1 is not in the palette").arg(foreign->second));
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        throw ArtError(QFileInfo(path).fileName(), QStringLiteral("file"), QStringLiteral("is not valid SVG"));
    const QRectF view = renderer.viewBoxF();
    if (view.width() < 1 || view.height() < 1)
        throw ArtError(QFileInfo(path).fileName(), QStringLiteral("<svg>"), QStringLiteral("a sprite needs a viewBox, its size"));
    *source = QSize(int(std::ceil(view.width())), int(std::ceil(view.height())));
    QImage image(up4(view.width()), up4(view.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Drawing at the viewBox size, not the image size, keeps the sprite unstretched; the extra
    // pixels stay transparent at the right and bottom.
    renderer.render(&painter, QRectF(0, 0, view.width(), view.height()));
    return image;
}

void SheetBuilder::build(const QStringList &svgFiles)
{
    m_sprites.clear();
    for (const QString &path : svgFiles) {
        Sprite sprite;
        sprite.name = QFileInfo(path).completeBaseName();
        sprite.image = rasterise(path, &sprite.source);
        m_sprites.push_back(std::move(sprite));
    }
    // Shelf packing, tallest first, into a width near the square root of the total area.
    std::sort(m_sprites.begin(), m_sprites.end(), [](const Sprite &a, const Sprite &b) {
        // Names settle equal heights because std::sort does not keep the order of equals, and the
        // layout should not change between runs.
        return a.image.height() != b.image.height() ? a.image.height() > b.image.height() : a.name < b.name;
    });
    double area = 0;
    int widest = 0;
    for (const Sprite &s : m_sprites) {
        area += double(s.image.width() + PADDING) * (s.image.height() + PADDING);
        widest = std::max(widest, s.image.width() + 2 * PADDING);
    }
    // The factor 1.15 allows for space lost at the ends of shelves, and widest makes sure any
    // sprite fits alone. One sprite of 100 x 60 has a padded area of 7344, giving about 98.5, so
    // widest wins with 116.
    const int width = up4(std::max<double>(widest, std::sqrt(area) * 1.15));
    int x = PADDING, y = PADDING, shelf = 0;
    for (Sprite &s : m_sprites) {
        // Starts a new shelf when the sprite and its right padding do not fit. At width 116, a 40
        // x 40 sprite after one of 100 x 60 would start at x = 116, so it goes to x = 8, y = 8 +
        // 60 + 8 = 76.
        if (x + s.image.width() + PADDING > width) {
            x = PADDING;
            y += shelf + PADDING;
            shelf = 0;
        }
        s.rect = QRect(QPoint(x, y), s.image.size());
        x += s.image.width() + PADDING;
        shelf = std::max(shelf, s.image.height());
    }
    const int height = up4(y + shelf + PADDING);
    // Without sprites the width is 0 and the sheet is a null image, which later fails to save.
    m_sheet = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    m_sheet.fill(Qt::transparent);
    QPainter painter(&m_sheet);
    // Copies pixels with their alpha instead of blending them; the rectangles never overlap.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const Sprite &s : m_sprites)
        painter.drawImage(s.rect.topLeft(), s.image);
}

// The frame is the padded rectangle in the full-size sheet, while sourceSize is the picture's size
// before padding.
QJsonObject SheetBuilder::frameData(const QString &imageName) const
{
    QJsonObject frames;
    for (const Sprite &s : m_sprites) {
        frames.insert(s.name, QJsonObject{
            {"frame", QJsonObject{{"x", s.rect.x()}, {"y", s.rect.y()}, {"w", s.rect.width()}, {"h", s.rect.height()}}},
            {"rotated", false},
            {"trimmed", false},
            {"sourceSize", QJsonObject{{"w", s.source.width()}, {"h", s.source.height()}}},
        });
    }
    return QJsonObject{
        {"frames", frames},
        {"meta", QJsonObject{{"image", imageName},
                             {"size", QJsonObject{{"w", m_sheet.width()}, {"h", m_sheet.height()}}},
                             {"app", "assetc"}}},
    };
}

void SheetBuilder::write(const QString &imagePath, const QString &jsonPath, double scale, const char *format) const
{
    QDir().mkpath(QFileInfo(imagePath).absolutePath());
    // The sheet's sides are multiples of 4, so halves and quarters are exact: 116 becomes 58 or
    // 29.
    QImage image = scale == 1 ? m_sheet
                              : m_sheet.scaled(int(m_sheet.width() * scale), int(m_sheet.height() * scale),
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const bool jpeg = qstrcmp(format, "jpg") == 0;
    if (jpeg) {
        // JPEG has no transparency: the sheet sits on white.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        // The temporary painter ends with this statement, before the flattened image is taken
        // over.
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    if (!image.save(imagePath, jpeg ? "JPEG" : "PNG", jpeg ? 85 : -1))
        throw ArtError(imagePath, QStringLiteral("output"), QStringLiteral("cannot be written"));
    // An empty path means no frame data. Otherwise the JSON names the image just saved, but its
    // rectangles do not follow the scale.
    if (!jsonPath.isEmpty()) {
        QFile json(jsonPath);
        if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ArtError(jsonPath, QStringLiteral("output"), QStringLiteral("cannot be written"));
        json.write(QJsonDocument(frameData(QFileInfo(imagePath).fileName())).toJson(QJsonDocument::Compact));
    }
}
