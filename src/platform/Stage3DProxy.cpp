/*
 * Passes on the state of a GPU viewport, so listeners can follow visibility and context without
 * knowing the viewport itself.
 */
#include "Stage3DProxy.h"

#include "GpuViewport.h"

Stage3DProxy::Stage3DProxy(QObject *parent) : QObject(parent) {}

GpuViewport *Stage3DProxy::viewport() const
{
    return m_viewport;
}

void Stage3DProxy::setVisible(bool on)
{
    if (m_visible == on)
        return;
    m_visible = on;
    emit visibilityChanged(on);
}

void Stage3DProxy::attach(GpuViewport *viewport)
{
    m_viewport = viewport;
    auto created = [this] {
        m_hasContext = true;
        emit contextCreated();
    };
    // An initialised viewport already has its context, so it is reported immediately; otherwise
    // the single-shot connection waits for it.
    if (viewport->isInitialised())
        created();
    else
        connect(viewport, &GpuViewport::contextCreated, this, created, Qt::SingleShotConnection);
}

void Stage3DProxy::fail()
{
    emit contextFailed();
}
