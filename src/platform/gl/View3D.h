#pragma once

#include <QImage>
#include <QObject>
#include <memory>

class Camera3D;
class Object3D;
class Renderer3D;
class TextureMaterial;

// A 3D view on the shared GPU context: a scene of planes, billboards and containers seen
// through a perspective camera over a background texture. It shares the context and does not
// own it; render() draws into whatever framebuffer is bound, and only with a current context.
// Materials made by the view are owned by it and freed by dispose().
class View3D : public QObject
{
    Q_OBJECT
public:
    explicit View3D(Camera3D *camera = nullptr, QObject *parent = nullptr);
    ~View3D() override;

    Object3D *scene() const { return m_scene; }
    Camera3D *camera() const { return m_camera; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height);

    // The background: a texture stretched over the whole view behind the scene.
    void setBackground(TextureMaterial *material) { m_background = material; }
    TextureMaterial *background() const { return m_background; }

    // A material owned by the view.
    TextureMaterial *createMaterial(QImage image, bool alphaBlending);

    // Uploads every material's texture now (with the context current), so that their CPU
    // copies go at once instead of at the first frame; returns how many were uploaded.
    int uploadMaterials();
    // Draws the scene; returns false (drawing nothing) when no context is current.
    bool render();
    // Objects drawn by the last render, and those it left out as out of the camera's sight.
    int drawnCount() const { return m_drawn; }
    int culledCount() const { return m_culled; }

    // Frees every material and the GL resources; call with the context current.
    void dispose();

private:
    Object3D *m_scene;
    Camera3D *m_camera;
    TextureMaterial *m_background = nullptr;
    std::unique_ptr<Renderer3D> m_renderer;
    int m_width = 0;
    int m_height = 0;
    int m_drawn = 0;
    int m_culled = 0;
};
