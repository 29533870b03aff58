/*
 * Postpones a screen's readiness to the next Ticker frame: placed() only connects a listener,
 * which disconnects itself first so it runs once, subscribes to the stage, and then marks the
 * screen ready before calling onReady().
 */
#include "MobileState.h"

#include "platform/io/Log.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"

MobileState::MobileState(QGraphicsItem *parent) : State(parent) {}

void MobileState::placed()
{
    m_frameWait = connect(&Ticker::instance(), &Ticker::frame, this, [this] {
        disconnect(m_frameWait);
        // When the scene is not a Stage, the screen still becomes ready but hears neither event.
        if (auto *stage = qobject_cast<Stage *>(scene())) {
            connect(stage, &Stage::keyDown, this, [this](KeyboardEvent &event) { handleKeyDown(event); });
            connect(stage, &Stage::deactivated, this, [this] { onAppDeactivate(); });
        }
        markReady();
        onReady();
    });
}

void MobileState::handleKeyDown(KeyboardEvent &) {}

void MobileState::onAppDeactivate()
{
    Log::line(QStringLiteral("[ MobileState ] onAppDeactivate"));
}
