#pragma once

#include "KineticScroller.h"

// Vertical kinetic scrolling: the content is dragged and flung up and down (see
// KineticScroller for how a screen uses it).
class ScrollController : public KineticScroller
{
    Q_OBJECT
public:
    explicit ScrollController(QObject *parent = nullptr) : KineticScroller(Qt::Vertical, parent) {}
};
