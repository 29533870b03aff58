/*
 * Turns one loaded sheet image and its frame data into separately cut pictures. The first
 * getObjectByName() runs prepare(), which takes the results of both loaders, so both must have
 * finished by then. make() draws a frame onto its own canvas and can cache it by name, and later
 * requests for that name share the cached object. kill() is final: it empties the cached pictures,
 * even those callers still hold, and further requests throw.
 */
#include "SpritesheetLoaderDO.h"

#include "content/SpriteFrame.h"

#include "ImageLoader.h"
#include "content/JSONLoader.h"
#include "platform/io/BrambleError.h"

#include <QPainter>
#include <QRandomGenerator>

namespace scene {

namespace {

// Doubles from 1, so 100 gives 128, 64 stays 64, and 0 gives 1.
int powerOfTwoAtLeast(int side)
{
    int p = 1;
    while (p < side)
        p *= 2;
    return p;
}

} // namespace

SpritesheetLoaderDO::SpritesheetLoaderDO(QString name, QString imgPath, QString jsonPath, double jsonScale, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_imgPath(std::move(imgPath)), m_jsonPath(std::move(jsonPath)),
      m_jsonScale(jsonScale), m_imgLoader(new ImageLoader(this)), m_jsonLoader(new JSONLoader(this))
{
}

SpritesheetLoaderDO::~SpritesheetLoaderDO() = default;

void SpritesheetLoaderDO::prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    // QImage shares its pixels between copies, so release() drops the loader's reference without
    // losing the picture here.
    m_image = m_imgLoader->image();
    m_imgLoader->release();
    m_frames = SpriteFrame::framesOf(m_jsonLoader->data().toUtf8());
    m_frameNames = m_frames.keys();
}

std::shared_ptr<SpritesheetObjectDO> SpritesheetLoaderDO::getObjectByName(const QString &name, bool powTwo,
                                                                          bool transparent, bool cache)
{
    if (m_freed)
        throw BrambleError(QStringLiteral("The spritesheet '%1' has been freed").arg(m_name));
    prepare();
    if (m_frames.contains(name)) {
        // A cached picture comes back as it was first cut; powTwo and transparent have no effect
        // on it.
        if (auto cached = m_cache.value(name))
            return cached;
        return make(name, powTwo, transparent, cache);
    }
    if (name == QLatin1String("random") && !m_frameNames.isEmpty()) {
        // generateDouble() stays below 1, so the index stays in range: with 5 names, 0.99 gives 4.
        const int index = int(QRandomGenerator::global()->generateDouble() * m_frameNames.size());
        const QString chosen = m_frameNames[index];
        if (auto cached = m_cache.value(chosen))
            return cached;
        // A random pick is cut transparent and cached, whatever the caller passed for those two.
        return make(chosen, powTwo, true, true);
    }
    throw BrambleError(QStringLiteral("A spritesheet object with the name '%1' does not exist in %2").arg(name, m_name));
}

std::shared_ptr<SpritesheetObjectDO> SpritesheetLoaderDO::make(const QString &name, bool powTwo, bool transparent, bool cache)
{
    const QJsonObject record = m_frames.value(name).toObject();
    // Frame rectangles are in pixels of the full-size sheet; this size class is scaled.
    const QRect source = SpriteFrame::sourceRect(record, m_jsonScale, m_image.size());
    // With powTwo, a 100 × 60 frame gets a 128 × 64 canvas and is drawn at (14, 4).
    QSize size = source.size();
    if (powTwo)
        size = QSize(powerOfTwoAtLeast(size.width()), powerOfTwoAtLeast(size.height()));
    QImage picture(size, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    picture.fill(transparent ? QColor(Qt::transparent) : QColor(Qt::black));
    // Bottom-centred, so a prop's foot stands at the bottom middle of its picture.
    const QRect content(QPoint(size.width() / 2 - source.width() / 2, size.height() - source.height()), source.size());
    // An empty size makes a null image, which a painter cannot draw on.
    if (!size.isEmpty()) {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(content.topLeft(), m_image, source);
    }
    auto object = std::make_shared<SpritesheetObjectDO>(std::move(picture), record, name, content & picture.rect());
    if (cache)
        m_cache.insert(name, object);
    return object;
}

void SpritesheetLoaderDO::kill()
{
    if (m_freed)
        return;
    m_freed = true;
    for (const auto &object : std::as_const(m_cache))
        object->dispose();
    m_cache.clear();
    m_image = QImage();
    m_frames = {};
    m_frameNames.clear();
    m_imgPath.clear();
    m_jsonPath.clear();
    delete m_imgLoader;
    delete m_jsonLoader;
    m_imgLoader = nullptr;
    m_jsonLoader = nullptr;
}

} // namespace scene
