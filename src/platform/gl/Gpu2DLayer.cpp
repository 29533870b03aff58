/*
 * Makes a tree of 2D nodes once and paints it into the frame that the proxy has open. The root
 * appears only after start() and a ticker callback, so until then nextFrame() returns false.
 */
#include "Gpu2DLayer.h"

#include "Gpu2DNode.h"
#include "Stage3DProxy.h"
#include "platform/io/Ticker.h"

#include <QOpenGLPaintDevice>
#include <QPainter>

Gpu2DLayer::Gpu2DLayer(std::function<Gpu2DNode *()> rootFactory, Stage3DProxy *proxy, QObject *parent)
    : QObject(parent), m_factory(std::move(rootFactory)), m_proxy(proxy)
{
}

Gpu2DLayer::~Gpu2DLayer()
{
    dispose();
}

void Gpu2DLayer::start()
{
    if (m_started)
        return;
    m_started = true;
    // The root is made on the next frame, as a layer on a real GPU comes up asynchronously.
    Ticker::instance().callLater(0, this, [this] {
        m_root = m_factory();
        m_root->setParent(this);
        // Joined before the signal, so the nodes' onAddedToStage hooks have run when listeners
        // hear of the root.
        m_root->joinLayer(this);
        emit rootCreated();
    });
}

// Can be called again, as the destructor does. The started flag stays set, so a disposed layer
// does not start anew.
void Gpu2DLayer::dispose()
{
    Ticker::instance().cancelOwnedBy(this);
    delete m_root;
    m_root = nullptr;
}

bool Gpu2DLayer::nextFrame()
{
    if (!m_root || !m_proxy || !m_proxy->isDrawing())
        return false;
    QOpenGLPaintDevice device(m_proxy->frameSize());
    QPainter painter(&device);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    m_root->paintTree(&painter, 1.0);
    painter.end();
    return true;
}
