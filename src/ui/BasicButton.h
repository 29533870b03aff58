#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class DisplayObject;

// Turns a display object (usually a clip from an asset library) into a button: hand cursor and
// four pointer reactions (over, down, up, out) that do nothing here and are overridden. The
// screens listen for clicks on the skin themselves; a button only changes looks and cursor.
// The button belongs to its skin and detaches itself when the skin leaves the display.
class BasicButton : public QObject
{
    Q_OBJECT
public:
    explicit BasicButton(DisplayObject *skin);

    DisplayObject *skin() const { return m_skin; }
    bool isEnabled() const { return !m_reactions.isEmpty(); }

    virtual void enable();
    virtual void disable();
    // Runs when the skin leaves the display: disables the button for good.
    void cleanUp();

protected:
    virtual void onPointerOver() {}
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    virtual void onPointerOut() {}

private:
    QPointer<DisplayObject> m_skin;
    QList<QMetaObject::Connection> m_reactions;
    QMetaObject::Connection m_removal;
};
