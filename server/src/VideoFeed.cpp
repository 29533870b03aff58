/*
 * Builds the feed text by hand, one object per video in the order given, without leaving out any
 * by privacy. Strings go through jsonEscape() and get their quotes in a small helper; the id is
 * written as a bare number.
 */
#include "VideoFeed.h"

#include "TextCodec.h"

#include <ctime>

namespace bramble {

std::string VideoFeed::json(const std::vector<Video> &videos, const std::string &base)
{
    auto text = [](const std::string &value) { return "\"" + TextCodec::jsonEscape(value) + "\""; };
    std::string out = "[";
    bool first = true;
    for (const auto &v : videos) {
        // base is joined without a separator, so it has to end with a slash.
        const std::string media = text(base + "media/" + v.media);
        const std::string thumb = text(base + "media/" + v.thumbnail);
        char date[32];
        const std::time_t t = static_cast<std::time_t>(v.created);
        std::tm utc{};
        gmtime_r(&t, &utc);
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &utc);
        // The comma goes before each object but the first, so none trails at the end.
        out += first ? "\n" : ",\n";
        first = false;
        out += "  {\"id\": " + std::to_string(v.id) + ", \"title\": " + text(v.title) +
               ", \"description\": \"\", \"embed_privacy\": " + text(v.privacy) + ", \"upload_date\": " + text(date) +
               ",\n   \"thumbnail_small\": " + thumb + ", \"thumbnail_medium\": " + thumb +
               ", \"thumbnail_large\": " + thumb + ",\n   \"url\": " + media + ", \"media_url\": " + media +
               ", \"media_type\": " + text(v.mediaType) + "}";
    }
    // With no videos the result is "[]" and a line break.
    out += first ? "]\n" : "\n]\n";
    return out;
}

} // namespace bramble
