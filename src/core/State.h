#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/io/ConnectionScope.h"

#include <QList>
#include <QPointer>

// Base of every screen. A screen builds its whole display in onReady, called once when it is
// placed on the stage, and releases its listeners, tweens and images in purge, called when it
// is removed. A screen is never placed twice. Listeners kept with react() and nodes marked
// with tweened() are released by the base, before purge runs.
class State : public DisplayObject
{
    Q_OBJECT
public:
    explicit State(QGraphicsItem *parent = nullptr);
    ~State() override;

    virtual void onReady() {}
    // Overrides call the base last; it stops the screen's delayed calls and tweens.
    virtual void purge();

    bool isReady() const { return m_ready; }
    bool isPurged() const { return m_purged; }

protected:
    // Called once on the first placement; the base calls onReady at once.
    virtual void placed();
    void markReady() { m_ready = true; }
    // A listener that ends when the screen is removed.
    QMetaObject::Connection react(QMetaObject::Connection connection) { return m_reactions.add(connection); }
    // A node of the screen whose tweens stop when the screen is removed.
    void tweened(QObject *node) { m_tweened << node; }

    double _sf = 1;
    double _stageWidth = 0;
    double _stageHeight = 0;

private:
    void onAddedToStage() final;
    void onRemovedFromStage() final;
    void releaseReactions();

    bool m_placed = false;
    bool m_ready = false;
    bool m_purged = false;
    ConnectionScope m_reactions;
    QList<QPointer<QObject>> m_tweened;
};
