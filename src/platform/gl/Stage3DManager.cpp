#include "Stage3DManager.h"

#include "GpuViewport.h"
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
        if (!view || !GpuViewport::canCreateContext()) {
            proxy->fail();
            return;
        }
        auto *viewport = qobject_cast<GpuViewport *>(view->viewport());
        if (!viewport) {
            // Before the window's first GL widget, so that its context shares with the web engine's.
            SharedGlContext::ensure();
            viewport = new GpuViewport;
            view->setViewport(viewport);
        }
        proxy->attach(viewport);
        viewport->update();
    });
    return m_proxy;
}
