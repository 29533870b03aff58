/*
 * Sorts a track clip's children by the underscore-separated parts of their names and turns the
 * numbered markers into the camera path. The first part gives the kind, the next two the sheet and
 * frame; readCamPoints() looks markers up by full name and refuses a path the camera could not
 * follow.
 */
#include "TrackClipReader.h"

#include "platform/io/BrambleError.h"
#include "platform/display/DisplayObject.h"

#include <QGraphicsObject>

TrackClipReader::Kind TrackClipReader::kindOf(const QString &childName)
{
    // The whole first part must match, so "obj_trees_oak" is a prop but "objects_1" is ground.
    const QString first = childName.section(QLatin1Char('_'), 0, 0);
    if (first == QLatin1String("obj"))
        return Kind::Prop;
    if (first == QLatin1String("collectable"))
        return Kind::Collectable;
    if (first == QLatin1String("camPoint"))
        return Kind::CamPoint;
    return Kind::Ground;
}

QString TrackClipReader::sheetOf(const QString &childName)
{
    return childName.section(QLatin1Char('_'), 1, 1);
}

QString TrackClipReader::frameOf(const QString &childName)
{
    return childName.section(QLatin1Char('_'), 2, 2);
}

QVector<CamPoint> TrackClipReader::readCamPoints(DisplayObject *clip, double s, const QString &trackName)
{
    QVector<CamPoint> points;
    const int children = clip->numChildren();
    // Gaps in the numbering are skipped, but a number at or above the child count is not found:
    // with 10 children, camPoint_10 is left out.
    for (int n = 0; n < children; ++n) {
        QGraphicsObject *marker = clip->childByName(QStringLiteral("camPoint_%1").arg(n));
        if (!marker)
            continue;
        points.append(CamPoint(n, QPointF(marker->x() * s, marker->y() * s)));
        marker->setOpacity(0);
    }
    // Every segment of such a path has no length: the camera would never move on.
    bool apart = false;
    // Comparing with the first point is enough, since two differing places mean that one differs
    // from it.
    for (const CamPoint &p : points)
        apart = apart || p.point() != points.first().point();
    if (points.size() < 2 || !apart)
        throw BrambleError(QStringLiteral("The track '%1' has no camera path to race: it needs at least two "
                                          "camPoint markers at different places")
                               .arg(trackName));
    return points;
}
