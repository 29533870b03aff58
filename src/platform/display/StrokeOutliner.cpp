/*
 * Rewrites a recorded QPicture so that see-through strokes become filled outlines, while other
 * drawing is passed on as it was. The picture is played through a painter on a private paint
 * device, whose engine forwards state and drawing to a second painter that records the result.
 * Paths and polygons meet in one place, where the pen and opacity last forwarded decide between a
 * plain copy and an outline. If no stroke was converted, the recording is dropped and the input
 * picture is returned.
 */
#include "StrokeOutliner.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace {

// As the GPU engine decides whether a stroke needs the stencil: a see-through pen, or any pen
// under a see-through opacity.
bool isSeeThroughStroke(const QPen &pen, qreal opacity)
{
    // A pen that draws nothing never counts. An opaque pen counts at opacity 0.99 but not at 1.0.
    return pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush
           && (!pen.brush().isOpaque() || opacity <= 0.99);
}

// The pen as a stroke of the picture's own units: a cosmetic pen's width is in pixels.
QPen logicalPen(QPen pen, const QTransform &transform)
{
    if (!pen.isCosmetic())
        return pen;
    // The square root of the determinant is the mean scale of the two axes: a 2 pixel pen under a
    // fourfold scale (determinant 16) gets width 0.5, which the transform brings back to 2 pixels.
    // Width 0 counts as one pixel, and a transform that flattens everything leaves the width
    // undivided.
    const qreal scale = std::sqrt(std::abs(transform.determinant()));
    pen.setWidthF(std::max<qreal>(pen.widthF(), 1.0) / (scale > 0 ? scale : 1.0));
    pen.setCosmetic(false);
    return pen;
}

// Replays a picture into a painter: the state as it comes, each path as it is unless its
// stroke is see-through.
class OutliningEngine : public QPaintEngine
{
public:
    // Claims every feature so that QPainter hands state and shapes over instead of emulating what
    // an engine lacks. The painter is borrowed and must stay active while the engine draws.
    explicit OutliningEngine(QPainter *out) : QPaintEngine(QPaintEngine::AllFeatures), m_out(out) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            m_out->setPen(state.pen());
        if (dirty & DirtyBrush)
            m_out->setBrush(state.brush());
        if (dirty & DirtyBrushOrigin)
            m_out->setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyBackground)
            m_out->setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode)
            m_out->setBackgroundMode(state.backgroundMode());
        // Set ahead of the clips below, because a clip path or region is read in the coordinates
        // in force when it is set.
        if (dirty & DirtyTransform)
            m_out->setTransform(state.transform());
        if (dirty & DirtyClipEnabled)
            m_out->setClipping(state.isClipEnabled());
        if (dirty & DirtyClipPath)
            m_out->setClipPath(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipRegion)
            m_out->setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyHints)
            m_out->setRenderHints(state.renderHints());
        if (dirty & DirtyCompositionMode)
            m_out->setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity)
            m_out->setOpacity(state.opacity());
    }

    void drawPath(const QPainterPath &path) override
    {
        // updateState() has already put the current pen, brush and opacity into m_out, so they are
        // read from there.
        const QPen pen = m_out->pen();
        if (!isSeeThroughStroke(pen, m_out->opacity())) {
            m_out->drawPath(path);
            return;
        }
        m_changed = true;
        // Fill first, then stroke, the order in which QPainter paints a path. The painter's
        // opacity still applies to both fills.
        if (m_out->brush().style() != Qt::NoBrush)
            m_out->fillPath(path, m_out->brush());
        // The stroker takes width, caps, joins and dashes from the pen. Filled as a single shape,
        // a stroke that crosses itself does not get darker at the crossing.
        QPainterPathStroker stroker(logicalPen(pen, m_out->transform()));
        m_out->fillPath(stroker.createStroke(path), pen.brush());
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (count < 2)
            return;
        QPainterPath path(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode == PolylineMode) {
            // A line has no inside to fill.
            const QBrush brush = m_out->brush();
            // drawPath() fills with whatever brush m_out holds, so it is taken away for this call
            // and put back for the shapes that follow.
            m_out->setBrush(Qt::NoBrush);
            drawPath(path);
            m_out->setBrush(brush);
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        drawPath(path);
    }

    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        m_out->drawPixmap(target, pixmap, source);
    }

    void drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        m_out->drawImage(target, image, source, flags);
    }

    bool changed() const { return m_changed; }

private:
    QPainter *m_out;
    bool m_changed = false;
};

// Measures as the picture it replays does (its resolution decides the size of its text), with
// no edge to clip at.
class OutliningDevice : public QPaintDevice
{
public:
    OutliningDevice(QPainter *out, const QPicture &like) : m_engine(out), m_like(like) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    bool changed() const { return m_engine.changed(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
        case PdmWidthMM:
        case PdmHeightMM:
            // 1048576 units each way.
            return 1 << 20;
        case PdmNumColors:
            return m_like.colorCount();
        case PdmDepth:
            return m_like.depth();
        case PdmDpiX:
            return m_like.logicalDpiX();
        case PdmDpiY:
            return m_like.logicalDpiY();
        case PdmPhysicalDpiX:
            return m_like.physicalDpiX();
        case PdmPhysicalDpiY:
            return m_like.physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The ratio of 1 again, in Qt's fixed-point form; the two answers have to agree.
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable OutliningEngine m_engine;
    // Held by reference: the picture must outlive the device.
    const QPicture &m_like;
};

} // namespace

QPicture StrokeOutliner::outlined(const QPicture &picture)
{
    QPicture result;
    bool changed = false;
    {
        QPainter recorder(&result);
        OutliningDevice device(&recorder, picture);
        QPainter replay(&device);
        replay.drawPicture(0, 0, picture);
        // Ends before the recorder does, since everything replayed is written through it. Leaving
        // the block then closes the recording before result is used.
        replay.end();
        changed = device.changed();
    }
    if (!changed)
        return picture;
    // Keeps the extent the input picture declares, in place of the one worked out while recording.
    result.setBoundingRect(picture.boundingRect());
    return result;
}
