/*
 * Turns the feed's JSON into a list of videos, or into an error text with no videos. Single
 * entries may be skipped, but an entry that is not an object voids the whole list.
 */
#include "VideoFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {
// Ids may come as text or as numbers: "42" and 42 both give "42". Other types give an empty
// string, which makes parse() skip the entry.
QString idText(const QJsonValue &id)
{
    if (id.isString())
        return id.toString();
    if (id.isDouble()) {
        const double value = id.toDouble();
        // Only a whole number inside qint64's range may be converted to one.
        if (std::trunc(value) == value && std::fabs(value) < 0x1p63)
            return QString::number(qint64(value));
        // 17 significant digits are enough to tell any two doubles apart.
        return QString::number(value, 'g', 17);
    }
    return {};
}
}

VideoFeed::Result VideoFeed::parse(const QByteArray &body)
{
    Result result;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("not JSON (%1 at %2)").arg(error.errorString()).arg(error.offset);
        return result;
    }
    if (!document.isArray()) {
        result.error = QStringLiteral("not a JSON array");
        return result;
    }
    const QJsonArray entries = document.array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries.at(i).isObject()) {
            result.error = QStringLiteral("entry %1 is not an object").arg(i);
            // Drops the videos read so far, so a refused body never yields half a list.
            result.videos.clear();
            return result;
        }
        const QJsonObject entry = entries.at(i).toObject();
        if (entry.value(QStringLiteral("embed_privacy")).toString() == QLatin1String("nowhere"))
            continue;
        VideoInfo video;
        video.link = idText(entry.value(QStringLiteral("id")));
        if (video.link.isEmpty())
            continue;
        video.picture = entry.value(QStringLiteral("thumbnail_large")).toString();
        const QJsonValue title = entry.value(QStringLiteral("title"));
        // A title such as 2012 may arrive as a number, for which toString() would give an empty
        // name.
        video.name = title.isDouble() ? idText(title) : title.toString();
        result.videos.append(video);
    }
    // An empty array also ends here: ok with no videos.
    result.ok = true;
    return result;
}
