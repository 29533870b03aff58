#pragma once

#include "platform/io/Signal.h"

#include <QImage>
#include <QObject>
#include <QString>

// The device's photo album: the user's Pictures folder, in a sub-folder named after the app,
// where a parent finds the saved pictures. Each picture goes into a new file; an earlier one is
// never replaced. Completion and errors arrive on a later turn of the ticker, as from a
// platform album.
class Album : public QObject
{
    Q_OBJECT
public:
    static inline const QString FOLDER_NAME = QStringLiteral("Bramble a Fidget");

    explicit Album(QObject *parent = nullptr);

    // The album's folder (Pictures/Bramble a Fidget under the user's home folder).
    static QString folder();
    // Whether pictures can be added: the folder exists or can be made, and can be written.
    static bool canTakeImages();

    // Writes the picture as a new JPEG file; complete (with the file's path) or error follows.
    void addImage(const QImage &image);

    Signal<QString> complete;
    Signal<QString> error;

    static constexpr int JPEG_QUALITY = 90;
};
