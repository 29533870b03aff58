#pragma once

#include <QOpenGLWidget>

// The graphics view's viewport when the device has OpenGL: 2D drawing and the 3D race share
// its context. It reports when the context exists.
class GpuViewport : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit GpuViewport(QWidget *parent = nullptr);

    bool isInitialised() const { return m_initialised; }
    // Whether this machine can make an OpenGL context at all (pure offscreen cannot).
    static bool canCreateContext();

signals:
    void contextCreated();

protected:
    void initializeGL() override;

private:
    bool m_initialised = false;
};
