#pragma once

#include "platform/io/Signal.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

class Bitmap;

// Images to and from files. Paths are relative ("img/bramble_<time>.jpg") and looked up in
// the private storage folder first, then in the installed folder. The kind comes from the
// piece of the path after its first "." (up to the next "."), in any case: "png" is written
// as PNG, "jpg" as JPEG at quality 50; nothing else is written. Images read back are opaque,
// drawn over white. Paths that climb out of their folder ("..") or are absolute are refused.
//
// An instance loads or downloads one image at a time; `signal` fires exactly once per request,
// on a later turn, with the image or with a null image on any failure. Downloads are decoded
// on a worker thread.
class BitmapFile : public QObject
{
    Q_OBJECT
public:
    static inline const QString DEFAULT_NAME = QStringLiteral("something/something.png");
    static constexpr int JPEG_QUALITY = 50;
    // A downloaded picture (a video's thumbnail is some 100 KB, at most a few hundred thousand
    // pixels): larger bodies are dropped as they arrive, larger pictures refused undecoded.
    static constexpr qint64 MAX_DOWNLOAD_BYTES = 8 * 1024 * 1024;
    static constexpr qint64 MAX_DOWNLOAD_PIXELS = 2048 * 2048;

    explicit BitmapFile(QObject *parent = nullptr);
    ~BitmapFile() override;

    // Encodes and writes into the storage folder (folders are created); false, with a line
    // saying what failed, when it cannot (the file is then absent). With dispose the image's
    // pixels are freed afterwards.
    static bool save(QImage &img_bmd, const QString &path_name, bool dispose = false);
    static bool save(const QImage &img_bmd, const QString &path_name);
    // The same, and a JPEG comes out smaller than `below` bytes (0: any size): encoded again at
    // lower qualities, down to MIN_FIT_QUALITY, then at smaller sizes, until it fits.
    static bool saveWithin(const QImage &img_bmd, const QString &path_name, qint64 below);
    static constexpr int MIN_FIT_QUALITY = 30;
    // The first existing file for the path (storage, then installed), or an empty text.
    static QString find_file(const QString &path_name);
    // Whether the file exists; of a longer path only the folder and the name count.
    static bool exists(const QString &path_name);
    static void deleteFile(const QString &path_name);

    // "png", "jpg", ... as the kind rule reads the path (lower case); empty without a ".".
    static QString kindOf(const QString &path_name);
    // Draws the picture over an opaque white image of its size.
    static QImage opaqueOnWhite(const QImage &picture);

    void load(const QString &path_name);
    void download(const QUrl &img_url, const QString &custom_name = DEFAULT_NAME, bool auto_save = false);
    QString fileName() const { return m_fileName; }
    bool autoSave() const { return m_autoSave; }

    // Frees the image of the node when it leaves the display tree (attach once per node).
    static void clearBitmapOnRemoval(Bitmap *node);
    // The removal listener itself: stops listening and frees the node's pixels.
    static void clearBitmap(Bitmap *node);

    Signal<QImage> signal;

private:
    void report(QImage image);
    void reportLater(QImage image);

    QString m_fileName;
    bool m_autoSave = false;
    int m_request = 0;
};
