/*
 * Creates and starts a transition from a factory, remembers it, and draws the stills that it
 * animates.
 */
#include "TransitionManager.h"

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace {
// Becomes null by itself once the transition is deleted.
QPointer<TransitionType> s_current;
}

TransitionType *TransitionManager::transition(Bitmap *from, Bitmap *to, const TransitionFactory &type)
{
    TransitionType *transition = type(from, to);
    s_current = transition;
    transition->start();
    return transition;
}

QImage TransitionManager::bitmapDisplayObject(const Stage *stage, const DisplayObject *object)
{
    const QSize size(int(stage->stageWidth()), int(stage->stageHeight()));
    // Raises each side to at least 1 pixel: a stage of 0 by 0 gives a 1 by 1 image, where a zero
    // size would give a null one.
    return object->drawToImage(size.expandedTo(QSize(1, 1)), {}, Qt::white);
}

TransitionType *TransitionManager::currentTransition()
{
    return s_current;
}
