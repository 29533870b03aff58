#pragma once

#include "State.h"

#include "platform/display/KeyboardEvent.h"

#include <QMetaObject>

// The entry object's base: it becomes ready on the first frame tick after it is placed, and
// from then on hears every key press on the stage and the app's deactivation.
class MobileState : public State
{
    Q_OBJECT
public:
    explicit MobileState(QGraphicsItem *parent = nullptr);

    virtual void handleKeyDown(KeyboardEvent &event);
    virtual void onAppDeactivate();

protected:
    void placed() override;

private:
    QMetaObject::Connection m_frameWait;
};
