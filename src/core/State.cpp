/*
 * Turns stage events into a one-way life: the first placement leads to onReady(), and the first
 * removal after it leads to purge(). The flags m_placed and m_purged keep either step from
 * repeating.
 */
#include "State.h"

#include "platform/io/Log.h"
#include "platform/io/Ticker.h"
#include "platform/display/Tween.h"

State::State(QGraphicsItem *parent) : DisplayObject(parent)
{
    Log::line(QStringLiteral("[ State ] Constructed"));
}

State::~State()
{
    // Also covers a screen destroyed without ever being purged.
    Ticker::instance().cancelOwnedBy(this);
}

void State::onAddedToStage()
{
    if (m_placed)
        return;
    m_placed = true;
    placed();
}

void State::placed()
{
    m_ready = true;
    onReady();
}

void State::onRemovedFromStage()
{
    if (!m_placed || m_purged)
        return;
    m_purged = true;
    releaseReactions();
    purge();
}

void State::releaseReactions()
{
    m_reactions.release();
    // The exchange empties the list before the loop, so the second call, from purge(), finds no
    // nodes; nodes already deleted read as null.
    for (const QPointer<QObject> &node : std::exchange(m_tweened, {})) {
        if (node)
            Tween::killTweensOf(node);
    }
}

void State::purge()
{
    releaseReactions();
    Ticker::instance().cancelOwnedBy(this);
    Tween::killTweensOf(this);
    Log::line(QStringLiteral("[ State ] purge"));
}
