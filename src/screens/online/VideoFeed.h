#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One video of the list: its picture, its title and the link the player is given.
struct VideoInfo
{
    QString picture; // absolute URL of a JPEG, or empty
    QString name;
    QString link;    // the video's id, as text

    bool operator==(const VideoInfo &) const = default;
};

// Reads the body of the server's video feed: a JSON array of objects, in the order listed.
// Entries whose embed_privacy is "nowhere" are left out; so are entries without an id (there
// is nothing to play). Anything that is not an array of objects is refused as a whole.
class VideoFeed
{
public:
    static inline const QString PATH = QStringLiteral("vimeo/video_list.php");
    // A feed lists a few dozen videos in some KB; a larger body is dropped as it arrives.
    static constexpr qint64 MAX_BYTES = 4 * 1024 * 1024;

    struct Result
    {
        bool ok = false;
        QList<VideoInfo> videos;
        QString error; // why the body was refused, for the diagnostic line
    };

    static Result parse(const QByteArray &body);
};
