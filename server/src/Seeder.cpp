/*
 * Fills documents, poll and videos one after the other, each only where its store has nothing yet,
 * and then records a flag in the meta table that makes later starts return at once. Sample videos
 * come from a tab-separated manifest, in which a bad line costs only itself.
 */
#include "Seeder.h"

#include "Database.h"
#include "DocumentStore.h"
#include "Files.h"
#include "Log.h"
#include "PollStore.h"
#include "VideoStore.h"

#include <exception>
#include <sstream>
#include <vector>

namespace bramble {

namespace {
bool metaFlag(Database &db, const char *key)
{
    auto session = db.session();
    auto q = session.prepare("SELECT 1 FROM meta WHERE key = ?");
    q.bind(1, std::string_view(key));
    // Only the row's presence counts, not its value.
    return q.step();
}

void setMetaFlag(Database &db, const char *key)
{
    auto session = db.session();
    auto q = session.prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?, '1')");
    q.bind(1, std::string_view(key));
    q.run();
}

void seedVideos(VideoStore &videos, const std::filesystem::path &folder)
{
    std::string manifest;
    // A missing manifest is no error: seeding goes on and the flag is still set, so a manifest
    // added later is not read.
    if (!Files::read(folder / "videos.tsv", manifest)) {
        Log::line("Seeder", "no sample videos (" + (folder / "videos.tsv").string() + " is missing)");
        return;
    }
    std::istringstream lines(manifest);
    std::string line;
    int added = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> cells;
        std::istringstream cellStream(line);
        std::string cell;
        // An empty cell between tabs is kept, but one after a final tab is not: a title, a
        // thumbnail and a closing tab give two cells, and the line is skipped.
        while (std::getline(cellStream, cell, '\t'))
            cells.push_back(cell);
        if (cells.size() < 3) {
            Log::line("Seeder", "videos.tsv: skipping a line without title, thumbnail and media");
            continue;
        }
        try {
            // File names are taken relative to the manifest's folder. With three cells the privacy
            // is "anybody"; a fourth cell replaces it.
            videos.add(cells[0], folder / cells[1], folder / cells[2], cells.size() > 3 ? cells[3] : "anybody");
            ++added;
        } catch (const std::exception &e) {
            Log::line("Seeder", std::string("videos.tsv: skipping a video: ") + e.what());
        }
    }
    Log::line("Seeder", "seeded " + std::to_string(added) + " sample video(s)");
}
} // namespace

void Seeder::seedIfNew(Database &db, DocumentStore &documents, PollStore &polls, VideoStore &videos,
                       const Sources &sources)
{
    if (metaFlag(db, "seeded"))
        return;
    if (!documents.hasVersionsList()) {
        const int n = documents.seed(sources.seedFolder);
        Log::line("Seeder", "seeded " + std::to_string(n) + " document(s) from " + sources.seedFolder.string());
    }
    if (!polls.current()) {
        // Both languages list the same answers in the same order, so an index means the same
        // choice in either.
        PollText cy{"Pa gêm mae dy gi yn ei hoffi orau?", {"Nôl y bêl", "Tynnu'r rhaff", "Chwarae cuddio"}};
        PollText en{"Which game does your dog like best?", {"Fetch the ball", "Tug of war", "Hide and seek"}};
        polls.set(cy, en);
        Log::line("Seeder", "seeded the sample poll");
    }
    if (videos.empty())
        seedVideos(videos, sources.sampleFolder);
    // Set last: if a step above throws, the next start tries again, and the checks before each
    // step pass over what is already there.
    setMetaFlag(db, "seeded");
}

} // namespace bramble
