#pragma once

#include <QFuture>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <functional>

class QObject;

class Bitmap;

namespace atlas {

// The interface atlas: one image of interface pictures at three sizes (assets/atlas/
// spritesheet_1|2|4.png with spritesheet.json). init() picks the size for the screen once;
// every picture then shows at 0.8 × scaleFactor of its design size. A picture frees its pixels
// when it leaves the display, so each serves one placement.
class SpritesheetManager
{
public:
    // Chooses the size class from DisplayValues::stageWidth/stageHeight and starts decoding only that
    // image, on a worker thread (it is the largest picture of start-up). False, with the file
    // named in failedFile, when the frame data cannot be read or the image file is missing.
    static bool init(QString *failedFile = nullptr);
    // Calls done on context's thread once the image is decoded: ok false, with the image file
    // named, when it does not decode. Called at once when that is already known.
    static void whenDecoded(QObject *context, std::function<void(bool ok, const QString &imageFile)> done);
    // A new still image of the named picture, scaled by assetScale() and placed at (the_x,
    // the_y). Throws BrambleError for a name the atlas does not have.
    static Bitmap *getAssetAsBitmap(const QString &asset_name, bool smooth = true, int the_x = 0, int the_y = 0);

    static QString sizeClass() { return s_class; }
    static double jsonScale() { return s_jsonScale; }
    static double assetScale() { return s_assetScale; }
    static bool hasPicture(const QString &asset_name) { return s_frames.contains(asset_name); }

private:
    // The decoded atlas image, waiting for the decode when it is still running.
    static const QImage &image();

    static inline QString s_class;
    static inline QString s_imageFile;
    static inline QFuture<QImage> s_pending;
    static inline double s_jsonScale = 1;
    static inline double s_assetScale = 1;
    static inline QImage s_image;
    static inline QJsonObject s_frames;
};

} // namespace atlas
