#pragma once
#include <filesystem>

namespace bramble {

class Database;
class DocumentStore;
class PollStore;
class VideoStore;

// Sample content for a new data folder, once: the shipped documents from the seed folder, a
// sample poll in Welsh and English, and the sample videos listed in the sample folder's
// videos.tsv (title, thumbnail, media file, privacy; tab-separated).
class Seeder {
public:
    struct Sources {
        std::filesystem::path seedFolder;   // *.xml documents (the app's xml/ folder by default)
        std::filesystem::path sampleFolder; // videos.tsv and its files
    };
    static void seedIfNew(Database &db, DocumentStore &documents, PollStore &polls, VideoStore &videos,
                          const Sources &sources);
};

} // namespace bramble
