#pragma once

#include "Stage3DProxy.h"

#include <QObject>
#include <QPointer>
#include <functional>

class Gpu2DNode;

// The GPU 2D layer: a tree of images and text fields drawn with the GPU paint engine into the
// shared context's frame, after the 3D scene and below the display tree. The root is made from
// the given factory on a later frame (rootCreated then follows); nextFrame() draws it into the
// frame being drawn.
class Gpu2DLayer : public QObject
{
    Q_OBJECT
public:
    Gpu2DLayer(std::function<Gpu2DNode *()> rootFactory, Stage3DProxy *proxy, QObject *parent = nullptr);
    ~Gpu2DLayer() override;

    void start();
    // Stops and frees the tree.
    void dispose();

    Gpu2DNode *root() const { return m_root; }
    Stage3DProxy *proxy() const { return m_proxy; }
    // Draws the tree into the open frame; does nothing when no frame is being drawn.
    bool nextFrame();

signals:
    void rootCreated();

private:
    std::function<Gpu2DNode *()> m_factory;
    QPointer<Stage3DProxy> m_proxy;
    Gpu2DNode *m_root = nullptr;
    bool m_started = false;
};
