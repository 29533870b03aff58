#pragma once

#include "ScreenClass.h"
#include "TransitionType.h"
#include "platform/io/SingletonGuard.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QList>

class Stage;
class State;

// Keeps the registry of screen classes by name and makes exactly one screen current. A switch
// purges the current screen, builds a fresh instance of the target and places it on top.
class StateManager : public QObject, public Singleton<StateManager>
{
    Q_OBJECT
public:
    StateManager(); // refuses construction outside getInstance()
    ~StateManager() override;

    static StateManager *getInstance();
    // First call only: keeps the stage and registers the classes in order.
    static void init(Stage *stage, const QList<ScreenClass> &screens);
    static bool isInitialised();

    static void setState(const ScreenClass &screen);
    template <typename T> static void state() { setState(ScreenClass::of<T>()); }
    // Switches to the registered screen of that name (for names kept as text, like back_screen).
    static void stateNamed(const QString &name);
    static void stateTransition(const ScreenClass &screen, const TransitionFactory &type);

    static State *current();
    // Takes the current screen away (its purge runs), leaving none current: a screen whose
    // callback failed goes, so that its listeners cannot fail again.
    static void dropCurrent();
    static QStringList registeredNames();

signals:
    // After every switch, with the new screen's name.
    void stateChanged(const QString &name);
    // A screen raised an error while it was built; it is gone and no screen is current.
    void buildFailed(const QString &name, const QString &message);

private:
    const ScreenClass &lookup(const QString &name) const;
    void switchTo(const QString &name);
    void switchWithTransition(const QString &name, const TransitionFactory &type);
    State *replaceCurrent(const ScreenClass &screen, bool belowTop);
    // Builds the screen; on an error drops it, writes the message and emits buildFailed.
    State *build(const QString &name, const ScreenClass &screen, bool belowTop);

    Stage *m_stage = nullptr;
    QMap<QString, ScreenClass> m_registry;
    QStringList m_order;
    QPointer<State> m_current;
};
