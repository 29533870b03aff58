#pragma once

#include <QObject>
#include <QVector3D>
#include <vector>

// A node of the 3D scene: a position (y is height), a turn about the vertical axis in degrees
// (0 looks along +z, 90 along +x), a uniform scale, visibility and children. A plain
// container as it is; planes, billboards and the camera derive from it. Properties are Qt
// properties so tweens can move them. Children are owned by their parent.
class Object3D : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double x READ x WRITE setX)
    Q_PROPERTY(double y READ y WRITE setY)
    Q_PROPERTY(double z READ z WRITE setZ)
    Q_PROPERTY(double rotationY READ rotationY WRITE setRotationY)
    Q_PROPERTY(double scale READ scale WRITE setScale)
public:
    explicit Object3D(QObject *parent = nullptr);
    ~Object3D() override;

    double x() const { return m_pos.x(); }
    double y() const { return m_pos.y(); }
    double z() const { return m_pos.z(); }
    void setX(double v) { m_pos.setX(float(v)); }
    void setY(double v) { m_pos.setY(float(v)); }
    void setZ(double v) { m_pos.setZ(float(v)); }
    QVector3D position() const { return m_pos; }
    void setPosition(QVector3D pos) { m_pos = pos; }
    double rotationY() const { return m_rotationY; }
    void setRotationY(double degrees) { m_rotationY = degrees; }
    double scale() const { return m_scale; }
    void setScale(double s) { m_scale = s; }
    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }

    // Takes ownership; a child is drawn in its parent's coordinates.
    void addChild(Object3D *child);
    void removeChild(Object3D *child);
    const std::vector<Object3D *> &children() const { return m_children; }
    Object3D *parent3D() const { return m_parent; }

    // Turns about the vertical axis only, so that the object faces the point horizontally.
    void lookAt(QVector3D target);
    // The heading, in degrees, that faces to from from (a turn about the vertical axis).
    static double headingTo(QVector3D from, QVector3D to);

private:
    QVector3D m_pos;
    double m_rotationY = 0;
    double m_scale = 1;
    bool m_visible = true;
    Object3D *m_parent = nullptr;
    std::vector<Object3D *> m_children;
};
