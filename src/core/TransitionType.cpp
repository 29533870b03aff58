/*
 * Holds the two images of a transition by guarded pointers, so from() and to() return null once an
 * image is deleted, and signals completion through stop().
 */
#include "TransitionType.h"

#include "platform/display/Bitmap.h"

#include "platform/display/Bitmap.h"

TransitionType::TransitionType(Bitmap *from, Bitmap *to) : _from(from), _to(to)
{
    if (from)
        from->setSmoothing(true);
    if (to)
        to->setSmoothing(true);
}

TransitionType::~TransitionType() = default;

Bitmap *TransitionType::from() const
{
    return _from;
}

Bitmap *TransitionType::to() const
{
    return _to;
}

void TransitionType::stop()
{
    emit complete();
}
