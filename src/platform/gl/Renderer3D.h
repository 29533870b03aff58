#pragma once

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <memory>

class QOpenGLTexture;
class TextureMaterial;

// Draws textured quads for the 3D view with one small shader valid in OpenGL ES 2: flat
// ground planes, camera-facing billboards and a full-screen background. Made and used with
// a current context only.
class Renderer3D : protected QOpenGLFunctions
{
public:
    Renderer3D();
    ~Renderer3D();

    // False when the shader cannot be built here.
    bool ensureReady();
    void begin(int width, int height);
    // Before everything else: the picture behind the scene.
    void drawBackground(TextureMaterial *material);
    // A plane: modelView places its centre and turn; size is its width (x) and height (z).
    void drawPlane(TextureMaterial *material, const QMatrix4x4 &projection, const QMatrix4x4 &modelView, QSizeF size);
    // A billboard centred on viewCentre (in view space), facing the camera.
    void drawBillboard(TextureMaterial *material, const QMatrix4x4 &projection, QVector3D viewCentre, QSizeF size);
    void setBlending(bool on);
    void end();

private:
    void draw(TextureMaterial *material, QOpenGLTexture *texture, const QMatrix4x4 &projection,
              const QMatrix4x4 &modelView, QSizeF size, bool billboard);

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    std::unique_ptr<QOpenGLShaderProgram> m_background;
    QOpenGLBuffer m_quad;
    bool m_failed = false;
    int m_corner = -1;
    int m_width = 0;
    int m_height = 0;
};
