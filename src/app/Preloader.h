#pragma once

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/RectShape.h"

#include <QPointer>


// The launch image: a black backdrop and the launch picture covering the screen, centred.
// It draws when placed on the stage and frees its picture when removed. The pictures are
// decoded on worker threads, the backdrop up meanwhile: on a screen that takes "defaultHD"
// the quick "defaultSD" is shown first and gives way to the sharp one when that is decoded.
class Preloader : public DisplayObject
{
    Q_OBJECT
public:
    explicit Preloader(QGraphicsItem *parent = nullptr);

    // "defaultSD" for a longer full-screen side of 512 pixels or less, else "defaultHD".
    static QString imageNameFor(QSize fullScreen);
    static QString imagePath(const QString &name);
    // Starts decoding this screen's pictures at once, before the window is up (made only once
    // the app object exists); the next launch image placed on the stage takes these decodes
    // instead of starting its own.
    static void startDecoding();

    // A picture is up, or none of them decodes: the launch image is as drawn as it gets.
    bool isFirstPictureDone() const { return m_firstDone; }
    // The name of the picture shown ("" while none is).
    const QString &shownImage() const { return m_shown; }

signals:
    // The first picture is on the stage.
    void imageShown();
    // isFirstPictureDone() has become true.
    void firstPictureDone();

protected:
    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    void decoded(const QString &name, const QImage &picture);
    void place(const QString &name, const QImage &picture);
    void setFirstDone();

    QPointer<RectShape> m_backdrop;
    QPointer<Bitmap> m_image;
    QString m_wanted;
    QString m_shown;
    int m_pending = 0;
    bool m_onStage = false;
    bool m_firstDone = false;
};
