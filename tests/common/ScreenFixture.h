#pragma once

#include "StageFixture.h"

#include <QString>
#include <memory>

class Clip;
class DisplayObject;
class ParentalGate;
class State;

// What a screen needs from the start-up, without running it: a stage of the given size on a
// manual ticker, the globals for that size, fresh saved data in a private folder, the language,
// the shipped libraries and atlas, and the screen manager with every registered screen. The
// content server is whatever serverBase names (BRAMBLE_CONTENT_SERVER).
class ScreenFixture
{
public:
    explicit ScreenFixture(const QString &serverBase = QStringLiteral("http://127.0.0.1:9/app/"),
                           QSize size = {1920, 1080}, const QString &language = QStringLiteral("cy"));
    ~ScreenFixture();

    bool ready() const { return m_ready; }
    Stage &stage() { return m_stage->stage(); }
    void advance(qint64 ms) { m_stage->advance(ms); }

    // Switches to a screen by name and returns it.
    State *show(const QString &name);
    static State *current();
    static QString currentName();

    // The first node of that name on the current screen (depth first), or null.
    template <typename T = DisplayObject> static T *find(const QString &name);
    // A click at the centre of the node's bounds on screen, through the stage.
    void tap(const QGraphicsItem *node);

    // The parental gate open on the current screen (the topmost), or null.
    static ParentalGate *gate();
    // Taps the open gate's keys as a grown-up would (right) or three keys that are not the
    // answer; false when no gate is open.
    bool answerGate(bool right = true);

private:
    static QGraphicsObject *findObject(const QString &name);

    std::unique_ptr<StageFixture> m_stage;
    bool m_ready = false;
};

template <typename T> T *ScreenFixture::find(const QString &name)
{
    return qobject_cast<T *>(findObject(name));
}
