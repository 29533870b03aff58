#pragma once

#include "platform/Bitmap.h"
#include "platform/DisplayObject.h"
#include "platform/RectShape.h"

#include <QPointer>


// The launch image: a black backdrop and the launch picture covering the screen, centred.
// It draws when placed on the stage and frees its picture when removed.
class Preloader : public DisplayObject
{
    Q_OBJECT
public:
    explicit Preloader(QGraphicsItem *parent = nullptr);

    // "defaultSD" for a longer full-screen side of 512 pixels or less, else "defaultHD".
    static QString imageNameFor(QSize fullScreen);
    static QString imagePath(const QString &name);

protected:
    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    QPointer<RectShape> m_backdrop;
    QPointer<Bitmap> m_image;
};
