/*
 * Decodes the launch pictures through a table of futures that startDecoding() fills and
 * onAddedToStage() empties. Each result, ready or late, passes through decoded(), which counts it
 * off, lets place() show it if it is still useful, and reports through setFirstDone(). Removal
 * from the stage frees what is shown and makes later results count without being placed.
 */
#include "Preloader.h"

#include "platform/display/Bitmap.h"
#include "platform/display/DeviceScreen.h"
#include "platform/io/ImageDecoder.h"
#include "platform/display/RectShape.h"
#include "platform/io/Storage.h"

#include <QHash>
#include <QImage>
#include <cmath>

namespace {

// The decodes startDecoding() began, by file, until a launch image takes them.
QHash<QString, QFuture<QImage>> &earlyDecodes()
{
    // Nothing locks this table, so startDecoding() and onAddedToStage() must run on the same
    // thread.
    static QHash<QString, QFuture<QImage>> decodes;
    return decodes;
}

// The small picture first when the screen takes the full-size one.
QStringList namesFor(QSize device)
{
    const QString wanted = Preloader::imageNameFor(device);
    QStringList names{wanted};
    if (wanted != QLatin1String("defaultSD"))
        names.prepend(QStringLiteral("defaultSD"));
    return names;
}

} // namespace

Preloader::Preloader(QGraphicsItem *parent) : DisplayObject(parent) {}

QString Preloader::imageNameFor(QSize fullScreen)
{
    // The longer side decides, so turning the device changes nothing: 320x512 and 512x320 both
    // give "defaultSD", while 513 gives "defaultHD".
    return std::max(fullScreen.width(), fullScreen.height()) <= 512 ? QStringLiteral("defaultSD")
                                                                    : QStringLiteral("defaultHD");
}

QString Preloader::imagePath(const QString &name)
{
    return Storage::appFile(QStringLiteral("assets/launch/%1.png").arg(name));
}

void Preloader::startDecoding()
{
    for (const QString &name : namesFor(DeviceScreen::fullScreenSize())) {
        const QString path = imagePath(name);
        if (!earlyDecodes().contains(path))
            earlyDecodes().insert(path, ImageDecoder::decode(path));
    }
}

void Preloader::onAddedToStage()
{
    const QSize device = DeviceScreen::fullScreenSize();
    const QSize size = DeviceScreen::landscape(device);
    m_onStage = true;
    m_backdrop = new RectShape(QRectF(0, 0, size.width(), size.height()), Qt::black);
    addChild(m_backdrop);

    // The full-size picture takes several times as long to decode as the small one: the small
    // one covers the screen first.
    m_wanted = imageNameFor(device);
    const QStringList names = namesFor(device);
    // Set in full before the loop, since a finished decode calls decoded() inside it. Counting up
    // as decodes start would reach 0 after the first of two and report the end too early.
    m_pending = int(names.size());
    for (const QString &name : names) {
        const QString path = imagePath(name);
        // Taking the entry out means a later launch image decodes afresh. A missing entry gives an
        // invalid future, which starts a decode here.
        QFuture<QImage> decode = earlyDecodes().take(path);
        if (!decode.isValid())
            decode = ImageDecoder::decode(path);
        // Decoded already: the picture goes into the very next frame.
        if (decode.isFinished())
            decoded(name, decode.result());
        else
            ImageDecoder::whenDecoded(decode, this, [this, name](const QImage &picture) { decoded(name, picture); });
    }
}

// The pictures may finish in either order: once the wanted one is up, a late small one is dropped.
// A failed decode is only counted, so if the first of two fails, the report waits for the second.
void Preloader::decoded(const QString &name, const QImage &picture)
{
    --m_pending;
    // Removed before the decode ended: the picture is not wanted any more.
    if (m_onStage && !picture.isNull() && m_shown != m_wanted)
        place(name, picture);
    if (m_pending == 0 || !m_shown.isEmpty())
        setFirstDone();
}

void Preloader::place(const QString &name, const QImage &picture)
{
    const QSize size = DeviceScreen::landscape(DeviceScreen::fullScreenSize());
    const double w = size.width(), h = size.height();
    const bool first = !m_image;
    if (m_image) {
        m_image->dispose();
        removeChild(m_image);
        m_image->deleteLater();
    }
    m_image = new Bitmap(picture);
    m_image->setSmoothing(true);
    // The larger ratio covers the screen and crops the rest: a 1920x1080 picture on 1024x768 takes
    // 0.711, not 0.533, so it is about 1365 wide and sits at x = -170.
    const double s = std::max(w / picture.width(), h / picture.height());
    m_image->setScale(s);
    m_image->setPos(std::trunc((w - picture.width() * s) / 2), std::trunc((h - picture.height() * s) / 2));
    addChild(m_image);
    m_shown = name;
    if (first)
        emit imageShown();
}

void Preloader::setFirstDone()
{
    if (m_firstDone)
        return;
    // Set before the signal, so a slot that asks isFirstPictureDone() already gets true.
    m_firstDone = true;
    emit firstPictureDone();
}

void Preloader::onRemovedFromStage()
{
    m_onStage = false;
    if (m_image) {
        m_image->dispose();
        removeChild(m_image);
        m_image->deleteLater();
    }
    if (m_backdrop) {
        removeChild(m_backdrop);
        m_backdrop->deleteLater();
    }
}
