/*
 * Passes a display object's pointer signals to this button's handlers until the object leaves the
 * stage. enable() and disable() switch the connections as a group, and cleanUp() also drops the
 * removal watch.
 */
#include "BasicButton.h"

#include "platform/display/DisplayObject.h"

// The skin is the parent, so a button made with new is deleted along with it.
BasicButton::BasicButton(DisplayObject *skin) : QObject(skin), m_skin(skin)
{
    enable();
    m_removal = connect(skin, &DisplayObject::removedFromStage, this, &BasicButton::cleanUp);
}

void BasicButton::enable()
{
    // Connecting twice would run each handler twice per event.
    if (!m_skin || isEnabled())
        return;
    m_skin->setButtonMode(true);
    m_reactions = {
        connect(m_skin, &DisplayObject::pointerOver, this, [this] { onPointerOver(); }),
        connect(m_skin, &DisplayObject::pressed, this, [this] { onPointerDown(); }),
        connect(m_skin, &DisplayObject::released, this, [this] { onPointerUp(); }),
        connect(m_skin, &DisplayObject::pointerOut, this, [this] { onPointerOut(); }),
    };
}

void BasicButton::disable()
{
    if (m_skin)
        m_skin->setButtonMode(false);
    for (const QMetaObject::Connection &c : std::as_const(m_reactions))
        disconnect(c);
    m_reactions.clear();
}

void BasicButton::cleanUp()
{
    disable();
    disconnect(m_removal);
}
