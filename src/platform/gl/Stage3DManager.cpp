/*
 * Keeps one manager per graphics scene in a static map, and one slot per manager. A request
 * returns the slot at once, still pending; a later Ticker callback gives it a window or fails it.
 * Looking up a scene's slot creates nothing.
 */
#include "Stage3DManager.h"

#include "GpuHost.h"
#include "GpuWindow.h"
#include "SharedGlContext.h"
#include "Stage3DProxy.h"
#include "platform/io/Ticker.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMap>

Stage3DManager::Stage3DManager(QGraphicsScene *stage) : QObject(stage), m_stage(stage) {}

namespace {
QMap<const QGraphicsScene *, Stage3DManager *> &managers()
{
    static QMap<const QGraphicsScene *, Stage3DManager *> map;
    return map;
}
} // namespace

Stage3DProxy *Stage3DManager::proxyOf(const QGraphicsScene *scene)
{
    Stage3DManager *manager = managers().value(scene);
    return manager ? manager->m_proxy : nullptr;
}

Stage3DManager *Stage3DManager::getStage3DManager(QGraphicsScene *stage)
{
    Stage3DManager *&manager = managers()[stage];
    if (!manager) {
        manager = new Stage3DManager(stage);
        // The manager dies with its scene; a stale entry would hand a dangling pointer to a new
        // scene at the same address.
        connect(stage, &QObject::destroyed, [stage] { managers().remove(stage); });
    }
    return manager;
}

Stage3DProxy *Stage3DManager::getFreeStage3DProxy()
{
    if (m_proxy)
        return m_proxy;
    m_proxy = new Stage3DProxy(this);
    Stage3DProxy *proxy = m_proxy;
    QGraphicsView *view = m_stage->views().isEmpty() ? nullptr : m_stage->views().first();
    // Decided on the next frame so that listeners added after the request still hear it.
    Ticker::instance().callLater(0, proxy, [proxy, view] {
        if (!view || !GpuWindow::canCreateContext()) {
            proxy->fail();
            return;
        }
        // Before the slot's context, so that it shares with the web engine's.
        SharedGlContext::ensure();
        auto *window = new GpuWindow;
        auto *host = dynamic_cast<GpuHost *>(view);
        // Must precede attach(), which fails the slot at once if the window has no context by
        // then.
        if (host)
            host->hostGpuWindow(proxy, window);
        // Without a host the slot owns the window and deletes it.
        proxy->attach(window, !host);
    });
    return m_proxy;
}
