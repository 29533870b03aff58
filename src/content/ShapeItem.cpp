/*
 * Replays one of a symbol's pictures, choosing the route by the painter's opacity. At full opacity
 * the picture goes straight to the painter, in its outlined form on an OpenGL engine; below that
 * it is first drawn into an image, which is then blended as a whole.
 */
#include "ShapeItem.h"

#include "SymbolDefinition.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>

ShapeItem::ShapeItem(std::shared_ptr<const SymbolDefinition> symbol, int shape, QGraphicsItem *parent)
    : QGraphicsItem(parent), m_symbol(std::move(symbol)), m_shape(shape), m_bounds(m_symbol->def().shapes[shape].bounds)
{
}

void ShapeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QPicture &picture = m_symbol->picture(m_shape);
    if (painter->opacity() >= 1.0) {
        painter->setRenderHint(QPainter::Antialiasing);
        const QPaintEngine *engine = painter->paintEngine();
        const bool gpu = engine && engine->type() == QPaintEngine::OpenGL2;
        painter->drawPicture(0, 0, gpu ? m_symbol->outlinedPicture(m_shape) : picture);
        return;
    }
    // A recorded picture sets its own opacity when replayed, which would replace the opacity
    // this item inherits (a dimmed button, a fade): draw it into a layer, then blend the layer.
    const QTransform transform = painter->worldTransform();
    QRect area = transform.mapRect(m_bounds).toAlignedRect();
    // Limits the layer to what the device can show, so a greatly enlarged shape does not allocate
    // a huge image.
    if (const QPaintDevice *device = painter->device())
        area &= QRect(0, 0, device->width(), device->height());
    if (area.isEmpty())
        return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // Moves the area's corner to the layer's origin: with the area at (100, 50), device point
        // (110, 70) lands on layer pixel (10, 20).
        layerPainter.setTransform(transform * QTransform::fromTranslate(-area.x(), -area.y()));
        layerPainter.drawPicture(0, 0, picture);
    }
    painter->save();
    // The layer is already in device pixels, so the transform must not apply twice; the painter's
    // opacity stays in force and does the fading.
    painter->resetTransform();
    painter->drawImage(area.topLeft(), layer);
    painter->restore();
}
