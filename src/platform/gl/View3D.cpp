/*
 * Draws a scene graph in painter's order. render() walks the tree from the root, carrying each
 * node's matrix into view space, drops rectangles outside the frustum, and hands the rest to the
 * renderer: planes in walk order, billboards sorted by depth. uploadMaterials() and dispose() find
 * the materials as direct QObject children, so they reach only those whose parent is this view.
 * Nothing is drawn until setSize() has given a positive size.
 */
#include "View3D.h"

#include "Camera3D.h"
#include "Plane3D.h"
#include "Renderer3D.h"
#include "Sprite3D.h"
#include "TextureMaterial.h"
#include "ViewFrustum.h"
#include "platform/io/Memory.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>
#include <vector>

namespace {

// A sprite that passed culling, reduced to what drawing needs. It faces the camera, so the
// rotation in its matrix is dropped and only the centre and scale remain.
struct Billboard
{
    Sprite3D *sprite;
    QVector3D viewCentre;
    double scale;
};

// Each call multiplies on the right, so a point is scaled first, then turned about y, then moved.
// With position (5, 0, 0), rotation 90 and scale 2, the point (1, 0, 0) becomes (2, 0, 0), then
// (0, 0, -2), then (5, 0, -2).
QMatrix4x4 localMatrix(const Object3D *node)
{
    QMatrix4x4 m;
    m.translate(node->position());
    m.rotate(float(node->rotationY()), 0, 1, 0);
    m.scale(float(node->scale()));
    return m;
}

} // namespace

View3D::View3D(Camera3D *camera, QObject *parent)
    : QObject(parent), m_scene(new Object3D(this)), m_camera(camera ? camera : new Camera3D(this)),
      m_renderer(std::make_unique<Renderer3D>())
{
    // A camera passed in becomes the view's child and is deleted with it.
    if (camera)
        camera->setParent(this);
}

// Defined here because the header only forward-declares Renderer3D, and unique_ptr needs the full
// type to delete it.
View3D::~View3D() = default;

void View3D::setSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

TextureMaterial *View3D::createMaterial(QImage image, bool alphaBlending)
{
    return new TextureMaterial(std::move(image), alphaBlending, this);
}

int View3D::uploadMaterials()
{
    if (!QOpenGLContext::currentContext())
        return 0;
    int uploaded = 0;
    for (TextureMaterial *material : findChildren<TextureMaterial *>(Qt::FindDirectChildrenOnly)) {
        if (!material->isUploaded() && material->texture())
            ++uploaded;
    }
    return uploaded;
}

bool View3D::render()
{
    // Reset before the early return, so a render that fails reports zero for both counts.
    m_drawn = 0;
    m_culled = 0;
    // The height check also protects the division below.
    if (!QOpenGLContext::currentContext() || m_width <= 0 || m_height <= 0 || !m_renderer->ensureReady())
        return false;
    const QMatrix4x4 projection = m_camera->projection(double(m_width) / m_height);
    const QMatrix4x4 view = m_camera->viewMatrix();

    // Walk the scene once: opaque planes straight away, billboards collected for sorting; what
    // the camera cannot see is left out.
    const ViewFrustum frustum(projection);
    std::vector<std::pair<Plane3D *, QMatrix4x4>> planes;
    std::vector<Billboard> billboards;
    // Last in, first out: with children A (container), P (plane) and B (container), P is drawn
    // first, then B's planes, then A's. Without a depth test, this order decides which plane
    // covers which.
    std::vector<std::pair<const Object3D *, QMatrix4x4>> stack{{m_scene, view * localMatrix(m_scene)}};
    while (!stack.empty()) {
        auto [node, modelView] = stack.back();
        stack.pop_back();
        for (Object3D *child : node->children()) {
            // Skipping a hidden child skips its whole subtree.
            if (!child->visible())
                continue;
            const QMatrix4x4 childMatrix = modelView * localMatrix(child);
            if (auto *plane = qobject_cast<Plane3D *>(child)) {
                if (frustum.seesPlane(childMatrix, QSizeF(plane->width(), plane->height())))
                    planes.emplace_back(plane, childMatrix);
                else
                    ++m_culled;
            } else if (auto *sprite = qobject_cast<Sprite3D *>(child)) {
                const QVector3D centre = childMatrix.map(QVector3D());
                // Rotation keeps a column's length, so this is the product of the scales down the
                // tree: 2 on a parent and 1.5 on the sprite give 3.
                const double scale = childMatrix.column(0).toVector3D().length();
                if (frustum.seesBillboard(centre, QSizeF(sprite->width() * scale, sprite->height() * scale)))
                    billboards.push_back({sprite, centre, scale});
                else
                    ++m_culled;
            }
            // Done for culled children too, since their own children may lie within sight.
            if (!child->children().empty())
                stack.emplace_back(child, childMatrix);
        }
    }

    // In order, with no depth test: the background, the ground, then the billboards.
    m_renderer->begin(m_width, m_height);
    m_renderer->setBlending(false);
    if (m_background)
        m_renderer->drawBackground(m_background);
    for (const auto &[plane, modelView] : planes) {
        m_renderer->drawPlane(plane->material(), projection, modelView, QSizeF(plane->width(), plane->height()));
        ++m_drawn;
    }
    // Billboards far to near (view space looks along -z: most negative first), each blended
    // unless its picture is opaque.
    std::stable_sort(billboards.begin(), billboards.end(),
                     [](const Billboard &a, const Billboard &b) { return a.viewCentre.z() < b.viewCentre.z(); });
    // Mirrors the renderer's state set above, so blending is switched only where neighbours in the
    // sorted list differ.
    bool blending = false;
    for (const Billboard &b : billboards) {
        const bool blend = b.sprite->material() && b.sprite->material()->alphaBlending();
        if (blend != blending) {
            m_renderer->setBlending(blend);
            blending = blend;
        }
        m_renderer->drawBillboard(b.sprite->material(), projection, b.viewCentre,
                                  QSizeF(b.sprite->width() * b.scale, b.sprite->height() * b.scale));
        ++m_drawn;
    }
    m_renderer->end();
    return true;
}

void View3D::dispose()
{
    for (TextureMaterial *material : findChildren<TextureMaterial *>(Qt::FindDirectChildrenOnly))
        material->dispose();
    m_renderer = std::make_unique<Renderer3D>();
    // A software renderer frees a deleted texture only once the draws queued with it are done.
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
        context->functions()->glFinish();
    Memory::returnFreed();
}
