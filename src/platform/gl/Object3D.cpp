/*
 * Keeps each node's own child list in step with QObject ownership, and works out headings on the
 * ground plane, ignoring height.
 */
#include "Object3D.h"

#include <algorithm>
#include <cmath>

Object3D::Object3D(QObject *parent) : QObject(parent) {}

Object3D::~Object3D()
{
    // Children are QObject children too and go with this node; only forget them here.
    for (Object3D *child : m_children)
        child->m_parent = nullptr;
    // A node deleted on its own must leave its parent's list, or a dangling pointer would stay
    // there.
    if (m_parent)
        std::erase(m_parent->m_children, this);
}

void Object3D::addChild(Object3D *child)
{
    if (!child || child->m_parent == this)
        return;
    // Leaves the old parent first, so that no node is in two lists.
    if (child->m_parent)
        child->m_parent->removeChild(child);
    child->m_parent = this;
    child->setParent(this);
    m_children.push_back(child);
}

void Object3D::removeChild(Object3D *child)
{
    if (!child || child->m_parent != this)
        return;
    std::erase(m_children, child);
    child->m_parent = nullptr;
    // The child now has no owner, so the caller must delete it or add it elsewhere.
    child->setParent(nullptr);
}

double Object3D::headingTo(QVector3D from, QVector3D to)
{
    const double dx = to.x() - from.x();
    const double dz = to.z() - from.z();
    if (dx == 0 && dz == 0)
        return 0;
    // x comes first so that 0 lies along +z: dx 1 with dz 0 gives 90.
    return std::atan2(dx, dz) * 180.0 / M_PI;
}

void Object3D::lookAt(QVector3D target)
{
    const double dx = target.x() - x();
    const double dz = target.z() - z();
    if (dx == 0 && dz == 0)
        return; // nowhere to turn to: keep the heading
    m_rotationY = headingTo(m_pos, target);
}
