/*
 * Switches screens through one shared manager whose registry maps class names to factories. Both
 * kinds of switch look the name up, then go through build(), which removes the old screen, places
 * the new one and turns an exception into buildFailed. A transition also covers the stage with
 * still images of both screens and shows the real one when the animation completes. init() has to
 * run before any switch, since the registry and the stage come from it.
 */
#include "StateManager.h"

#include "State.h"
#include "TransitionManager.h"
#include "platform/display/Bitmap.h"
#include "platform/io/BrambleError.h"
#include "platform/io/Log.h"
#include "platform/io/SingletonGuard.h"
#include "platform/display/Stage.h"

StateManager::StateManager() = default;

StateManager::~StateManager()
{
    if (State *current = m_current) {
        // Removal comes before deletion so that purge() runs while the screen is still a complete
        // object and its overrides can be reached.
        current->removeFromParent();
        delete current;
    }
}

StateManager *StateManager::getInstance()
{
    return create();
}

bool StateManager::isInitialised()
{
    return existing() != nullptr;
}

void StateManager::init(Stage *stage, const QList<ScreenClass> &screens)
{
    if (existing())
        return;
    StateManager *manager = getInstance();
    manager->m_stage = stage;
    for (const ScreenClass &screen : screens) {
        const QString name = screen.name();
        Log::line(QStringLiteral("[ StateManager ] Adding state '%1'").arg(name));
        if (manager->m_registry.contains(name))
            throw BrambleError(QStringLiteral("Duplicate state with the name '%1'").arg(name));
        // The map sorts by name, so m_order separately keeps the order of registration for
        // registeredNames().
        manager->m_registry.insert(name, screen);
        manager->m_order.append(name);
    }
}

State *StateManager::current()
{
    return existing() ? existing()->m_current.data() : nullptr;
}

QStringList StateManager::registeredNames()
{
    return existing() ? existing()->m_order : QStringList();
}

const ScreenClass &StateManager::lookup(const QString &name) const
{
    auto it = m_registry.constFind(name);
    if (it == m_registry.constEnd())
        throw BrambleError(QStringLiteral("A state with the name '%1' does not exist").arg(name));
    return *it;
}

void StateManager::setState(const ScreenClass &screen)
{
    stateNamed(screen.name());
}

void StateManager::stateNamed(const QString &name)
{
    Log::line(QStringLiteral("[ StateManager ] Changing state '%1'").arg(name));
    // Without a manager no screen is registered, so the error is the same as for an unknown name.
    if (!existing())
        throw BrambleError(QStringLiteral("A state with the name '%1' does not exist").arg(name));
    existing()->switchTo(name);
}

State *StateManager::replaceCurrent(const ScreenClass &screen, bool belowTop)
{
    if (State *old = m_current) {
        // Removal runs the old screen's purge; it may still be on the call stack (a switch
        // from its own callback), so it is deleted later.
        old->removeFromParent();
        old->deleteLater();
    }
    // The factory runs after the old screen has been removed, so the two are never on the stage
    // together.
    State *fresh = screen.create();
    // Paths in the display tree start with the screen's class name.
    if (fresh->name().isEmpty())
        fresh->setName(screen.name());
    // Set before placement because placing the screen can run its onReady(). Code there already
    // sees it as current, and if it throws, dropCurrent() finds the broken screen to remove.
    m_current = fresh;
    // With three children the new screen goes in at index 2 and the top one moves up to index 3,
    // so it keeps covering the stage.
    if (belowTop)
        m_stage->addChildAt(fresh, m_stage->numChildren() - 1);
    else
        m_stage->addChild(fresh);
    return fresh;
}

State *StateManager::build(const QString &name, const ScreenClass &screen, bool belowTop)
{
    QString message;
    try {
        return replaceCurrent(screen, belowTop);
    } catch (const BrambleError &error) {
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    // The switch is the boundary where a screen's programming error stops: thrown further it
    // would unwind through Qt's event loop and abort the app.
    dropCurrent();
    Log::line(QStringLiteral("[ StateManager ] State '%1' failed: %2").arg(name, message));
    emit buildFailed(name, message);
    return nullptr;
}

void StateManager::dropCurrent()
{
    StateManager *manager = existing();
    if (!manager)
        return;
    if (State *broken = manager->m_current) {
        // Cleared before removal, so code run by purge() sees no current screen. Deletion waits
        // for the event loop because the screen's own callback may still be running.
        manager->m_current = nullptr;
        broken->removeFromParent();
        broken->deleteLater();
    }
}

void StateManager::switchTo(const QString &name)
{
    // The lookup throws for an unknown name before anything is removed, so the current screen
    // survives a wrong name.
    const ScreenClass screen = lookup(name);
    if (build(name, screen, false))
        emit stateChanged(name);
}

void StateManager::stateTransition(const ScreenClass &screen, const TransitionFactory &type)
{
    const QString name = screen.name();
    Log::line(QStringLiteral("[ StateManager ] Changing state '%1'").arg(name));
    if (!existing())
        throw BrambleError(QStringLiteral("A state with the name '%1' does not exist").arg(name));
    existing()->switchWithTransition(name, type);
}

void StateManager::switchWithTransition(const QString &name, const TransitionFactory &type)
{
    const ScreenClass screen = lookup(name);
    Stage *stage = m_stage;

    // The old screen has to be drawn now, because build() purges it. With no current screen the
    // image is empty.
    auto *from = new Bitmap(m_current ? TransitionManager::bitmapDisplayObject(stage, m_current)
                                      : QImage());
    from->setName(QStringLiteral("transitionFrom"));
    stage->addChild(from);

    // The new screen goes just below the still image of the old one.
    State *fresh = build(name, screen, true);
    // The failed screen is already gone and buildFailed has been emitted; only the still image is
    // left to take away.
    if (!fresh) {
        from->dispose();
        stage->removeChild(from);
        from->deleteLater();
        return;
    }

    // Drawn before the opacity drops to 0 below, while the new screen is still fully visible.
    auto *to = new Bitmap(TransitionManager::bitmapDisplayObject(stage, fresh));
    to->setName(QStringLiteral("transitionTo"));
    stage->addChild(to);

    // The real screen stays hidden and its children deaf to the mouse while the images animate;
    // the completion handler restores both.
    fresh->setOpacity(0);
    fresh->setMouseChildren(false);

    // Another switch may delete the screen during the animation; the guarded pointer then reads as
    // null and the restore is skipped.
    QPointer<State> target = fresh;
    TransitionType *transition = TransitionManager::transition(from, to, type);
    connect(transition, &TransitionType::complete, stage, [stage, target, transition] {
        if (target) {
            target->setOpacity(1);
            target->setMouseChildren(true);
        }
        // The two topmost children are the images: first "to", then "from".
        for (int i = 0; i < 2; ++i) {
            if (auto *image = dynamic_cast<Bitmap *>(stage->topChild())) {
                image->dispose();
                stage->removeChild(image);
                image->deleteLater();
            }
        }
        // The transition is still emitting its signal here, so it can't be deleted on the spot.
        transition->deleteLater();
    }, Qt::SingleShotConnection);
    // Emitted once the animation has been started, without waiting for it to complete.
    emit stateChanged(name);
}
