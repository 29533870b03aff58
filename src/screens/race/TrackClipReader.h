#pragma once

#include "CamPoint.h"

#include <QString>
#include <QStringList>
#include <QVector>

class DisplayObject;

// Reads a track clip by its children's instance names: camPoint_N markers make the camera
// path, obj_<sheet>_<frame> children are props, collectable_<sheet>_<frame> are sausages,
// everything else is ground art.
class TrackClipReader
{
public:
    enum class Kind { Ground, CamPoint, Prop, Collectable };
    static Kind kindOf(const QString &childName);
    // The sheet and frame a prop or sausage names ("obj_trees_oak_2" gives trees, oak).
    static QString sheetOf(const QString &childName);
    static QString frameOf(const QString &childName);

    // The camera path: markers 0 to (number of children - 1) in ascending number, each point
    // scaled by s; the markers are hidden. A path of fewer than two markers, or whose markers all
    // lie at one place, cannot be raced: it raises BrambleError naming the track.
    static QVector<CamPoint> readCamPoints(DisplayObject *clip, double s, const QString &trackName);
};
