#pragma once

#include "platform/io/Signal.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

// The device's photo album: the user's Pictures folder, in a sub-folder named after the app,
// where a parent finds the saved pictures. Each picture goes into a new file named by the local
// date and time of the save, so that the album lists them in the order they were made; an
// earlier file is never replaced. Completion and errors arrive on a later turn of the ticker,
// as from a platform album.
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

    // The name of the n-th picture saved at that local time (n from 1 to MAX_PER_SECOND):
    // "Bramble a Fidget 2026-12-26 14.03.07.jpg", then "..._2.jpg" and on ("_" sorts after the
    // "." of the first, and one digit keeps the rest in order).
    static QString fileName(const QDateTime &localTime, int n = 1);
    static constexpr int MAX_PER_SECOND = 9;

    Signal<QString> complete;
    Signal<QString> error;

    static constexpr int JPEG_QUALITY = 90;
};
