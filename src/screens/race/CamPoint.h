#pragma once

#include <QPointF>
#include <cstdint>

// One point of a track's camera path: the marker's number and its scaled position.
class CamPoint
{
public:
    CamPoint(int32_t id, QPointF point) : m_id(id), m_point(point) {}

    int32_t id() const { return m_id; }
    QPointF point() const { return m_point; }

private:
    int32_t m_id;
    QPointF m_point;
};
