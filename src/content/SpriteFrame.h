#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QRect>
#include <QSize>

// The frame data of a spritesheet or of the interface atlas: "frames" -> name -> "frame"
// {x, y, w, h}, in pixels of the full-size sheet.
class SpriteFrame
{
public:
    // The "frames" object of the document; empty, with *ok false, when the text is not one.
    static QJsonObject framesOf(const QByteArray &json, bool *ok = nullptr);
    // A frame record's rectangle at scale for a sheet of the given size: values that are not
    // numbers or are negative count as 0, and none exceeds the sheet's own size, so damaged
    // frame data never asks for a picture larger than the sheet.
    static QRect sourceRect(const QJsonObject &record, double scale, QSize sheet);
};
