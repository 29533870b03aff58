#include "VideoStore.h"

#include "Database.h"
#include "Files.h"
#include "JpegCheck.h"
#include "TextCodec.h"

#include <ctime>
#include <stdexcept>

namespace bramble {

VideoStore::VideoStore(Database &db, std::filesystem::path mediaFolder) : db_(db), folder_(std::move(mediaFolder)) {}

std::string VideoStore::mediaTypeOf(const std::string &fileName)
{
    const std::string ext = Files::extensionOf(fileName);
    if (ext == "mp4" || ext == "m4v")
        return "video/mp4";
    if (ext == "webm")
        return "video/webm";
    if (ext == "ogv")
        return "video/ogg";
    return {};
}

Video VideoStore::add(const std::string &title, const std::filesystem::path &thumbnail,
                      const std::filesystem::path &media, const std::string &privacy)
{
    if (title.empty() || title.size() > 300 || !TextCodec::isValidUtf8(title) || TextCodec::hasControl(title))
        throw std::runtime_error("a title is one line of UTF-8 text of 1 to 300 bytes");
    if (privacy != "anybody" && privacy != "nowhere")
        throw std::runtime_error("--privacy is \"anybody\" or \"nowhere\", not \"" + privacy + "\"");
    std::string picture;
    if (!Files::read(thumbnail, picture))
        throw std::runtime_error("cannot read the thumbnail " + thumbnail.string());
    if (!JpegCheck::isJpeg(picture))
        throw std::runtime_error(thumbnail.string() + " is not a JPEG picture");
    const std::string type = mediaTypeOf(media.filename().string());
    if (type.empty())
        throw std::runtime_error(media.string() + ": the media file is an .mp4, .m4v, .webm or .ogv file");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(media, ec))
        throw std::runtime_error("cannot read the media file " + media.string());

    const std::string key = Files::randomHex(6);
    Video v;
    v.title = title;
    v.privacy = privacy;
    v.created = std::time(nullptr);
    v.thumbnail = "thumb_" + key + ".jpg";
    v.media = "video_" + key + "." + Files::extensionOf(media.filename().string());
    v.mediaType = type;
    Files::writeAtomically(folder_ / v.thumbnail, picture);
    Files::copyAtomically(media, folder_ / v.media);

    auto session = db_.session();
    session.transaction([&] {
        auto pos = session.prepare("SELECT IFNULL(MAX(position), 0) + 1 FROM videos");
        pos.step();
        v.position = pos.integer(0);
        auto q = session.prepare("INSERT INTO videos (position, created, title, privacy, thumbnail, media, media_type) "
                             "VALUES (?,?,?,?,?,?,?)");
        q.bind(1, v.position).bind(2, v.created).bind(3, v.title).bind(4, v.privacy).bind(5, v.thumbnail);
        q.bind(6, v.media).bind(7, v.mediaType);
        q.run();
        v.id = session.lastInsertId();
    });
    return v;
}

std::vector<Video> VideoStore::list()
{
    auto session = db_.session();
    std::vector<Video> out;
    auto q = session.prepare("SELECT id, position, created, title, privacy, thumbnail, media, media_type FROM videos "
                         "ORDER BY position, id");
    while (q.step()) {
        Video v;
        v.id = q.integer(0);
        v.position = q.integer(1);
        v.created = q.integer(2);
        v.title = q.text(3);
        v.privacy = q.text(4);
        v.thumbnail = q.text(5);
        v.media = q.text(6);
        v.mediaType = q.text(7);
        out.push_back(std::move(v));
    }
    return out;
}

bool VideoStore::empty()
{
    auto session = db_.session();
    auto q = session.prepare("SELECT 1 FROM videos LIMIT 1");
    return !q.step();
}

} // namespace bramble
