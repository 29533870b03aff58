#pragma once

#include <QObject>

class QGraphicsScene;
class Stage3DProxy;

// Hands out the GPU context slot of a stage (any graphics scene, so that the GPU layer sits
// below the display tree): it puts an OpenGL viewport under the stage's view
// and reports the context once the view has made it, or reports failure on a device without
// OpenGL. Either outcome comes on a later frame, never inside the request.
class Stage3DManager : public QObject
{
    Q_OBJECT
public:
    static Stage3DManager *getStage3DManager(QGraphicsScene *stage);
    Stage3DProxy *getFreeStage3DProxy();
    // The slot already handed out for a scene's stage, or null (for drawing and snapshots).
    static Stage3DProxy *proxyOf(const QGraphicsScene *scene);

private:
    explicit Stage3DManager(QGraphicsScene *stage);
    QGraphicsScene *m_stage;
    Stage3DProxy *m_proxy = nullptr;
};
