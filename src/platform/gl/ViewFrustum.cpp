#include "ViewFrustum.h"

#include <QVector4D>
#include <array>

bool ViewFrustum::sees(const QVector3D *corners, int count) const
{
    // Clip space: inside is -w <= x, y, z <= w. Each side is a half-space, so a convex shape
    // with every corner beyond the same side is wholly out of sight.
    std::array<int, 6> beyond{};
    for (int i = 0; i < count; ++i) {
        const QVector4D p = m_projection.map(QVector4D(corners[i], 1));
        beyond[0] += p.x() < -p.w();
        beyond[1] += p.x() > p.w();
        beyond[2] += p.y() < -p.w();
        beyond[3] += p.y() > p.w();
        beyond[4] += p.z() < -p.w();
        beyond[5] += p.z() > p.w();
    }
    for (int n : beyond) {
        if (n == count)
            return false;
    }
    return true;
}

bool ViewFrustum::seesPlane(const QMatrix4x4 &modelView, QSizeF size) const
{
    const float hw = float(size.width() / 2);
    const float hh = float(size.height() / 2);
    const QVector3D corners[] = {modelView.map(QVector3D(-hw, 0, -hh)), modelView.map(QVector3D(hw, 0, -hh)),
                                 modelView.map(QVector3D(-hw, 0, hh)), modelView.map(QVector3D(hw, 0, hh))};
    return sees(corners, 4);
}

bool ViewFrustum::seesBillboard(QVector3D viewCentre, QSizeF size) const
{
    const QVector3D hw(float(size.width() / 2), 0, 0);
    const QVector3D hh(0, float(size.height() / 2), 0);
    const QVector3D corners[] = {viewCentre - hw - hh, viewCentre + hw - hh, viewCentre - hw + hh, viewCentre + hw + hh};
    return sees(corners, 4);
}
