#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>

class Bitmap;

namespace atlas {

// The interface atlas: one image of interface pictures at three sizes (assets/atlas/
// spritesheet_1|2|4.png with spritesheet.json). init() picks the size for the screen once;
// every picture then shows at 0.8 × scaleFactor of its design size. A picture frees its pixels
// when it leaves the display, so each serves one placement.
class SpritesheetManager
{
public:
    // Chooses the size class from Global::stageWidth/stageHeight and decodes only that image.
    // False, with the file named in failedFile, when the frame data or the image cannot be read.
    static bool init(QString *failedFile = nullptr);
    // A new still image of the named picture, scaled by assetScale() and placed at (the_x,
    // the_y). Throws BrambleError for a name the atlas does not have.
    static Bitmap *getAssetAsBitmap(const QString &asset_name, bool smooth = true, int the_x = 0, int the_y = 0);

    static QString sizeClass() { return s_class; }
    static double jsonScale() { return s_jsonScale; }
    static double assetScale() { return s_assetScale; }
    static bool hasPicture(const QString &asset_name) { return s_frames.contains(asset_name); }

private:
    static inline QString s_class;
    static inline double s_jsonScale = 1;
    static inline double s_assetScale = 1;
    static inline QImage s_image;
    static inline QJsonObject s_frames;
};

} // namespace atlas
