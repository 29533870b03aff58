#pragma once

#include <QPointF>

// Whether a finger that pressed a cell of the sticker bar takes that cell's sticker or scrolls
// the bar, decided move by move. The first move past DRAG_THRESHOLD settles the start:
// sideways (tested first) belongs to the bar's scrolling, up or down takes the sticker. A pull
// that began sideways still takes the sticker once it leaves the bar's strip upwards, more
// than DRAG_THRESHOLD above the press, so a slanting pull never ends with nothing.
class BarPull
{
public:
    static constexpr double DRAG_THRESHOLD = 5; // screen pixels

    enum State { Idle, Watching, Scrolling, Taken };

    // A press on a cell at `at`; `stripTop` is the top edge of the bar's strip.
    void press(QPointF at, double stripTop);
    // A move of the pressed finger; returns the state after it (Taken once, on the move that
    // takes the sticker).
    State move(QPointF to);
    void release() { m_state = Idle; }

    State state() const { return m_state; }
    QPointF pressPoint() const { return m_press; }

private:
    State m_state = Idle;
    QPointF m_press;
    double m_stripTop = 0;
};
