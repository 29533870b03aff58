#pragma once

#include "TransformConfig.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>

class Clip;

// The pictures of the stickers on the photo: one image per sticker kind (a frame of the
// sticker clip), drawn the first time a sticker of that kind is made and shared by every
// sticker of the kind, at the pixel density that the kind's largest allowed scale needs on
// this screen. Also the kind's scale limits: no larger than MAX_SIDE of the screen's height
// along its longer side, and no smaller than two handles across, so the handles never bury it.
class StickerImages
{
public:
    static constexpr double MAX_SIDE = 0.5;     // of the screen's height
    static constexpr double MIN_HANDLES = 2;    // handle diameters along the longer side

    // `clip` (not owned) holds one sticker per frame; base sizes are frame sizes x scaleFactor.
    StickerImages(Clip *clip, double scaleFactor, double screenHeight, double handleDiameter, double dropScale);

    // The limits of a sticker of that base size; the drop scale always lies within them.
    static TransformConfig limits(QSizeF base, double screenHeight, double handleDiameter, double dropScale);

    int kinds() const;
    QSizeF baseSize(int frame) const;
    TransformConfig limits(int frame) const;
    // Image pixels per base pixel: what the largest allowed scale needs (never below 1).
    double density(int frame) const;
    // The shared picture of the kind, drawn on first use.
    QImage image(int frame);
    int drawnKinds() const { return int(m_images.size()); }

private:
    Clip *m_clip;
    double m_scaleFactor;
    double m_screenHeight;
    double m_handleDiameter;
    double m_dropScale;
    QHash<int, QImage> m_images;
    mutable QHash<int, QRectF> m_boxes; // measured once per frame

    QRectF box(int frame) const;
};
