#pragma once

#include "platform/display/DisplayObject.h"

class QGraphicsSimpleTextItem;

// A labelled dot of the free-transform manager's diagnostic layer.
class TrackPoint : public DisplayObject
{
    Q_OBJECT
public:
    explicit TrackPoint(const QString &label = {}, std::optional<QPointF> point = {});

    // A non-empty label replaces the text; a point moves the marker there.
    void update(const QString &label = {}, std::optional<QPointF> point = {});
    QString label() const;

    bool isInteractive() const override { return false; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QGraphicsSimpleTextItem *m_label;
};
