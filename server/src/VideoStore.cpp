/*
 * Manages the list of videos: rows in the videos table, and for each a thumbnail and a media file
 * in one folder. Both forms of add() validate their input and then call insert(), handing it a
 * function that writes the two files under the names insert() has chosen. Files are written before
 * the row is added and deleted after the row is gone, so a listed video has its files. The order
 * shown is by position, then id; move() and reorder() rewrite the positions as 1 to n inside a
 * transaction.
 */
#include "VideoStore.h"

#include "Database.h"
#include "Files.h"
#include "JpegCheck.h"
#include "TextCodec.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace bramble {

VideoStore::VideoStore(Database &db, std::filesystem::path mediaFolder) : db_(db), folder_(std::move(mediaFolder)) {}

// Goes by the file name alone and does not look at the content. An empty result means the type is
// not supported, which add() turns into a refusal.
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

void VideoStore::checkTitleAndPrivacy(const std::string &title, const std::string &privacy)
{
    // The length is in bytes, so 300 allows only 150 characters of two bytes each. hasControl()
    // rejects line breaks but lets a tab pass.
    if (title.empty() || title.size() > 300 || !TextCodec::isValidUtf8(title) || TextCodec::hasControl(title))
        throw Refusal(Problem::Title, "a title is one line of UTF-8 text of 1 to 300 bytes");
    if (privacy != "anybody" && privacy != "nowhere")
        throw Refusal(Problem::Privacy, "--privacy is \"anybody\" or \"nowhere\", not \"" + privacy + "\"");
}

// Takes both files from disk. All checks come before insert(), so a refused video leaves neither a
// file nor a row. The thumbnail is read into memory because its content is tested; the media file
// is only checked for being a regular file and is copied by path.
Video VideoStore::add(const std::string &title, const std::filesystem::path &thumbnail,
                      const std::filesystem::path &media, const std::string &privacy)
{
    checkTitleAndPrivacy(title, privacy);
    std::string picture;
    if (!Files::read(thumbnail, picture))
        throw Refusal(Problem::ThumbnailUnreadable, "cannot read the thumbnail " + thumbnail.string());
    if (!JpegCheck::isJpeg(picture))
        throw Refusal(Problem::ThumbnailNotJpeg, thumbnail.string() + " is not a JPEG picture");
    if (mediaTypeOf(media.filename().string()).empty())
        throw Refusal(Problem::MediaType,
                      media.string() + ": the media file is an .mp4, .m4v, .webm or .ogv file");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(media, ec))
        throw Refusal(Problem::MediaUnreadable, "cannot read the media file " + media.string());
    return insert(title, privacy, media.filename().string(), [&](const Video &v) {
        Files::writeAtomically(folder_ / v.thumbnail, picture);
        Files::copyAtomically(media, folder_ / v.media);
    });
}

// The same for content already in memory. mediaName serves only to find the type and the
// extension, and is not used as the stored name.
Video VideoStore::add(const std::string &title, std::string_view thumbnail, const std::string &mediaName,
                      std::string_view media, const std::string &privacy)
{
    checkTitleAndPrivacy(title, privacy);
    if (!JpegCheck::isJpeg(thumbnail))
        throw Refusal(Problem::ThumbnailNotJpeg, "the thumbnail is not a JPEG picture");
    if (mediaTypeOf(mediaName).empty())
        throw Refusal(Problem::MediaType, "the media file is an .mp4, .m4v, .webm or .ogv file");
    if (media.empty())
        throw Refusal(Problem::MediaUnreadable, "the media file is empty");
    return insert(title, privacy, mediaName, [&](const Video &v) {
        Files::writeAtomically(folder_ / v.thumbnail, thumbnail);
        Files::writeAtomically(folder_ / v.media, media);
    });
}

// Completes a Video from checked input and returns it with its id and position. Both files share
// one random key, and only the extension comes from the given name, so two uploads called
// "clip.mp4" do not ask for the same file.
Video VideoStore::insert(const std::string &title, const std::string &privacy, const std::string &mediaName,
                         const std::function<void(const Video &)> &writeFiles)
{
    const std::string key = Files::randomHex(6);
    Video v;
    v.title = title;
    v.privacy = privacy;
    v.created = std::time(nullptr);
    v.thumbnail = "thumb_" + key + ".jpg";
    v.media = "video_" + key + "." + Files::extensionOf(mediaName);
    v.mediaType = mediaTypeOf(mediaName);
    // Needs the two file names set above; id and position are not known yet. If it throws, no row
    // has been added.
    writeFiles(v);

    auto session = db_.session();
    session.transaction([&] {
        // Puts the video at the end. MAX is NULL on an empty table, so IFNULL makes the first
        // position 1. Reading it and inserting the row share one transaction, so the position
        // still fits when the row is added.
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

namespace {
// The order matters: readVideo() fetches these columns by index, so a change here needs the same
// change there.
constexpr const char *videoColumns = "id, position, created, title, privacy, thumbnail, media, media_type";

Video readVideo(const SqlStatement &q)
{
    Video v;
    v.id = q.integer(0);
    v.position = q.integer(1);
    v.created = q.integer(2);
    v.title = q.text(3);
    v.privacy = q.text(4);
    v.thumbnail = q.text(5);
    v.media = q.text(6);
    v.mediaType = q.text(7);
    return v;
}
} // namespace

std::vector<Video> VideoStore::list()
{
    auto session = db_.session();
    std::vector<Video> out;
    // The id settles ties between equal positions; move() sorts the same way, so it swaps the
    // neighbours that a reader of the list sees.
    auto q = session.prepare(std::string("SELECT ") + videoColumns + " FROM videos ORDER BY position, id");
    while (q.step())
        out.push_back(readVideo(q));
    return out;
}

std::optional<Video> VideoStore::find(std::int64_t id)
{
    auto session = db_.session();
    auto q = session.prepare(std::string("SELECT ") + videoColumns + " FROM videos WHERE id = ?");
    q.bind(1, id);
    if (!q.step())
        return std::nullopt;
    return readVideo(q);
}

// Swaps a video with its neighbour: up for a negative direction, down otherwise. False, with
// nothing written, when the id is unknown or the video is already at that end.
bool VideoStore::move(std::int64_t id, int direction)
{
    auto session = db_.session();
    return session.transaction([&] {
        // The order as the feed shows it; positions are renumbered 1..n as they are swapped.
        std::vector<std::int64_t> ids;
        auto q = session.prepare("SELECT id FROM videos ORDER BY position, id");
        while (q.step())
            ids.push_back(q.integer(0));
        const auto it = std::find(ids.begin(), ids.end(), id);
        if (it == ids.end())
            return false;
        const auto at = it - ids.begin();
        const auto to = at + (direction < 0 ? -1 : 1);
        if (to < 0 || to >= static_cast<std::ptrdiff_t>(ids.size()))
            return false;
        // With the ids 7, 4, 9, moving 4 up gives at 1 and to 0, so the new order is 4, 7, 9 with
        // positions 1, 2, 3. Gaps left by deleted videos close at the same time.
        std::swap(ids[static_cast<std::size_t>(at)], ids[static_cast<std::size_t>(to)]);
        auto set = session.prepare("UPDATE videos SET position = ? WHERE id = ?");
        for (std::size_t i = 0; i < ids.size(); ++i) {
            set.bind(1, static_cast<std::int64_t>(i + 1)).bind(2, ids[i]);
            set.run();
            // SQLite refuses new values on a statement that has run until it is reset.
            set.reset();
        }
        return true;
    });
}

// Takes the complete new order. The list must hold each existing id exactly once; otherwise
// nothing is written and the result is false.
bool VideoStore::reorder(const std::vector<std::int64_t> &ids)
{
    auto session = db_.session();
    return session.transaction([&] {
        std::vector<std::int64_t> current;
        auto q = session.prepare("SELECT id FROM videos");
        while (q.step())
            current.push_back(q.integer(0));
        // Sorted copies are compared, which finds missing, unknown and repeated ids at once: 3, 1,
        // 1 against 1, 2, 3 fails. The original ids stays unsorted, since it holds the wanted
        // order.
        std::vector<std::int64_t> given = ids;
        std::sort(current.begin(), current.end());
        std::sort(given.begin(), given.end());
        if (given != current)
            return false;
        auto set = session.prepare("UPDATE videos SET position = ? WHERE id = ?");
        for (std::size_t i = 0; i < ids.size(); ++i) {
            set.bind(1, static_cast<std::int64_t>(i + 1)).bind(2, ids[i]);
            set.run();
            set.reset();
        }
        return true;
    });
}

// Answers false both for a word that is not allowed and for an unknown id; unlike add(), it does
// not throw a Refusal for the word.
bool VideoStore::setPrivacy(std::int64_t id, const std::string &privacy)
{
    if (privacy != "anybody" && privacy != "nowhere")
        return false;
    auto session = db_.session();
    auto q = session.prepare("UPDATE videos SET privacy = ? WHERE id = ?");
    q.bind(1, privacy).bind(2, id);
    q.run();
    // SQLite counts a matched row even when the value stays the same, so setting the current
    // privacy again is also true.
    return session.changes() > 0;
}

bool VideoStore::remove(std::int64_t id)
{
    // The row is read first because it holds the file names, which are needed after it is deleted.
    const auto video = find(id);
    if (!video)
        return false;
    {
        auto session = db_.session();
        auto q = session.prepare("DELETE FROM videos WHERE id = ?");
        q.bind(1, id);
        q.run();
        // The row can have been deleted since find() looked; then this call has removed nothing
        // and leaves the files alone.
        if (session.changes() == 0)
            return false;
    }
    // The files after the row: the feed never names a file that is gone.
    std::error_code ec;
    // Errors are ignored: the video is already off the list, so a file that is missing or cannot
    // be deleted does not change the result.
    std::filesystem::remove(folder_ / video->thumbnail, ec);
    std::filesystem::remove(folder_ / video->media, ec);
    return true;
}

bool VideoStore::empty()
{
    auto session = db_.session();
    // One row is enough to answer, so the table is not counted.
    auto q = session.prepare("SELECT 1 FROM videos LIMIT 1");
    return !q.step();
}

} // namespace bramble
