/*
 * A plain value record of one change, filled by the constructor and read through getters; the
 * rotation is kept in radians and turned into degrees on request.
 */
#pragma once

#include "platform/display/DisplayObject.h"

#include <QPointer>
#include <QString>
#include <numbers>


// What the free-transform manager reports after each change: the object and its stored
// position, rotation and scale. It does not bubble.
class FreeTransformEvent
{
public:
    static inline const QString ON_TRANSFORM = QStringLiteral("ontransform");

    FreeTransformEvent(QString type, DisplayObject *targetObject, double x = 0, double y = 0, double rotation = 0,
                       double scale = 0, bool bubbles = false, bool cancelable = false)
        : m_type(std::move(type)), m_target(targetObject), m_x(x), m_y(y), m_rotation(rotation), m_scale(scale),
          m_bubbles(bubbles), m_cancelable(cancelable)
    {
    }

    QString type() const { return m_type; }
    DisplayObject *targetObject() const { return m_target; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    double rotation() const { return m_rotation; }
    // A stored rotation of pi / 2 comes out as 90.
    double rotationInDeg() const { return m_rotation * 180 / std::numbers::pi; }
    double scale() const { return m_scale; }
    bool bubbles() const { return m_bubbles; }
    bool cancelable() const { return m_cancelable; }

private:
    QString m_type;
    // Guarded, so an event copy that outlives the object reads null here instead of a dangling
    // address; check targetObject() before using it.
    QPointer<DisplayObject> m_target;
    double m_x;
    double m_y;
    double m_rotation;
    double m_scale;
    bool m_bubbles;
    bool m_cancelable;
};
