/*
 * Reads frame rectangles out of spritesheet JSON. framesOf() gets the table of records, and
 * sourceRect() scales one record, passing each number through pixels() to bound it by the sheet.
 */
#include "SpriteFrame.h"

#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace {

// A pixel coordinate from a JSON number, kept within [0, limit] before it becomes an int.
int pixels(const QJsonValue &value, double scale, int limit)
{
    const double v = value.toDouble() * scale;
    if (!std::isfinite(v) || v <= 0)
        return 0;
    // Compares as a double, before the conversion, since an out-of-range double has no defined int
    // value. The fraction is dropped: 25 at scale 0.5 gives 12.
    return v >= limit ? limit : int(v);
}

} // namespace

QJsonObject SpriteFrame::framesOf(const QByteArray &json, bool *ok)
{
    const QJsonValue frames = QJsonDocument::fromJson(json).object().value(QStringLiteral("frames"));
    if (ok)
        *ok = frames.isObject();
    return frames.toObject();
}

QRect SpriteFrame::sourceRect(const QJsonObject &record, double scale, QSize sheet)
{
    const QJsonObject frame = record.value(QStringLiteral("frame")).toObject();
    // A default QSize is -1 by -1; raising it to 0 keeps the limits valid.
    const int width = std::max(sheet.width(), 0), height = std::max(sheet.height(), 0);
    const int x = pixels(frame.value(QStringLiteral("x")), scale, width);
    const int y = pixels(frame.value(QStringLiteral("y")), scale, height);
    const int w = pixels(frame.value(QStringLiteral("w")), scale, width);
    const int h = pixels(frame.value(QStringLiteral("h")), scale, height);
    return QRect(x, y, w, h);
}
