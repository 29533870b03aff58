/*
 * Keeps accepted pictures as files in one folder, with a row in the uploads table for each. The
 * caller runs check() on the data first and then store(), which picks the name, writes the file
 * and adds the row. exists() asks for both the row and the file, so a file without a row does not
 * count as an upload.
 */
#include "UploadStore.h"

#include "Database.h"
#include "Files.h"
#include "JpegCheck.h"

#include <ctime>

namespace bramble {

UploadStore::UploadStore(Database &db, std::filesystem::path folder) : db_(db), folder_(std::move(folder)) {}

UploadStore::Refusal UploadStore::check(std::string_view data)
{
    if (data.empty())
        return Refusal::Empty;
    // The limit itself is refused: 2047999 bytes is the largest size accepted.
    if (data.size() >= maxSize)
        return Refusal::TooBig;
    if (!JpegCheck::isJpeg(data) || !JpegCheck::decodes(data))
        return Refusal::NotJpeg;
    return Refusal::None;
}

std::string UploadStore::store(std::string_view data)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &utc);
    const std::string name = std::string("photo_") + day + "_" + Files::randomHex(8) + ".jpg";
    // The file comes before the row, so a failed write leaves no row that names a missing file.
    Files::writeAtomically(folder_ / name, data);
    auto session = db_.session();
    auto q = session.prepare("INSERT INTO uploads (name, size, created) VALUES (?,?,?)");
    q.bind(1, name).bind(2, static_cast<std::int64_t>(data.size())).bind(3, static_cast<std::int64_t>(now));
    q.run();
    return name;
}

bool UploadStore::exists(std::string_view name)
{
    // The name comes from outside, so its form is checked before it goes into a query or a path.
    if (!Files::isGeneratedFileName(name))
        return false;
    {
        auto session = db_.session();
        auto q = session.prepare("SELECT 1 FROM uploads WHERE name = ?");
        q.bind(1, name);
        if (!q.step())
            return false;
    }
    std::error_code ec;
    return std::filesystem::is_regular_file(pathOf(name), ec);
}

std::filesystem::path UploadStore::pathOf(std::string_view name) const { return folder_ / std::string(name); }

std::vector<UploadStore::Info> UploadStore::list()
{
    auto session = db_.session();
    std::vector<Info> out;
    // Uploads of the same second are ordered by name, which keeps the list stable.
    auto q = session.prepare("SELECT name, size, created FROM uploads ORDER BY created, name");
    while (q.step())
        out.push_back({q.text(0), q.integer(1), q.integer(2)});
    return out;
}

} // namespace bramble
