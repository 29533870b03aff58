/*
 * Measures each frame of the sticker clip once, derives the kind's scale limits from that size,
 * and takes from the largest scale the density at which the shared picture is drawn. The clip can
 * show one frame at a time, so measuring and drawing each move it to the frame they need first.
 */
#include "StickerImages.h"

#include "content/Clip.h"

#include <algorithm>
#include <cmath>

StickerImages::StickerImages(Clip *clip, double scaleFactor, double screenHeight, double handleDiameter, double dropScale)
    : m_clip(clip), m_scaleFactor(scaleFactor), m_screenHeight(screenHeight), m_handleDiameter(handleDiameter),
      m_dropScale(dropScale)
{
}

TransformConfig StickerImages::limits(QSizeF base, double screenHeight, double handleDiameter, double dropScale)
{
    const double side = std::max(base.width(), base.height());
    TransformConfig config;
    // An empty frame would divide by zero below, so it keeps the default configuration.
    if (side <= 0)
        return config;
    // On a screen 960 high, with handles of 60 and a drop scale of 1.5, a side of 200 gives 0.6 to
    // 2.4. A side of 400 would stop at 1.2, so the drop scale raises its maximum to 1.5.
    config.maxScale = std::max(MAX_SIDE * screenHeight / side, dropScale);
    config.minScale = std::min(MIN_HANDLES * handleDiameter / side, dropScale);
    return config;
}

int StickerImages::kinds() const
{
    return m_clip ? m_clip->totalFrames() : 0;
}

QRectF StickerImages::box(int frame) const
{
    auto found = m_boxes.constFind(frame);
    if (found != m_boxes.constEnd())
        return *found;
    m_clip->gotoAndStop(frame);
    const QRectF measured = m_clip->bounds();
    m_boxes.insert(frame, measured);
    return measured;
}

QSizeF StickerImages::baseSize(int frame) const
{
    return box(frame).size() * m_scaleFactor;
}

TransformConfig StickerImages::limits(int frame) const
{
    return limits(baseSize(frame), m_screenHeight, m_handleDiameter, m_dropScale);
}

double StickerImages::density(int frame) const
{
    return std::max(1.0, limits(frame).maxScale.value_or(1));
}

QImage StickerImages::image(int frame)
{
    auto found = m_images.constFind(frame);
    if (found != m_images.constEnd())
        return *found;
    const QRectF b = box(frame);
    const double scale = m_scaleFactor * density(frame);
    const QSize size(int(std::ceil(b.width() * scale)), int(std::ceil(b.height() * scale)));
    m_clip->gotoAndStop(frame);
    // The frame's own top left corner moves to the image's origin before the scaling, and the size
    // above is rounded up so that no part of a pixel is cut off.
    const QTransform t = QTransform::fromTranslate(-b.left(), -b.top()) * QTransform::fromScale(scale, scale);
    const QImage drawn = m_clip->drawToImage(size, t);
    m_images.insert(frame, drawn);
    return drawn;
}
