#pragma once

#include "KineticScroller.h"

// Horizontal kinetic scrolling: the content is dragged and flung left and right (see
// KineticScroller for how a screen uses it).
class ScrollControllerH : public KineticScroller
{
    Q_OBJECT
public:
    explicit ScrollControllerH(QObject *parent = nullptr) : KineticScroller(Qt::Horizontal, parent) {}

    // Drops the momentum gathered so far (a sticker pulled out of the bar takes over the
    // gesture); finger moves before the release still move the content.
    void stop_scrolling() { dropMomentum(); }
};
