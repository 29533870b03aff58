/*
 * Keeps the state of one press between moves; once Taken, further moves change nothing until
 * release or a new press.
 */
#include "BarPull.h"

#include <cmath>

void BarPull::press(QPointF at, double stripTop)
{
    m_state = Watching;
    m_press = at;
    m_stripTop = stripTop;
}

BarPull::State BarPull::move(QPointF to)
{
    const double dx = to.x() - m_press.x();
    const double dy = to.y() - m_press.y();
    switch (m_state) {
    case Watching:
        if (std::abs(dx) <= DRAG_THRESHOLD) {
            if (std::abs(dy) > DRAG_THRESHOLD)
                m_state = Taken;
            break;
        }
        m_state = Scrolling;
        // One quick move, 8 sideways and 30 up past the strip, is thus Taken at once.
        [[fallthrough]];
    case Scrolling:
        if (to.y() < m_stripTop && -dy > DRAG_THRESHOLD)
            m_state = Taken;
        break;
    case Idle:
    case Taken:
        break;
    }
    return m_state;
}
