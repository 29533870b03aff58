#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bramble {

class Database;
class UploadStore;

// What children sent to the show, for the programme: the photos mailed to the show's address
// with the show's box ticked (the terms accepted), and the messages mailed to it. Both are
// mails of the outbox; a member of staff marks each one "on air" or "not for broadcast", or
// deletes it (its picture goes too). Lists never carry the sender's address; only open() does.
class ProgrammeStore {
public:
    ProgrammeStore(Database &db, UploadStore &uploads, std::string showMailbox);

    enum class Kind { Photos, Messages };
    enum class Mark { None, OnAir, NotForBroadcast };
    enum class Filter { All, Unmarked, OnAir, NotForBroadcast };

    struct Item {
        std::int64_t id = 0; // the mail's number in the outbox
        std::int64_t created = 0;
        std::string subject;
        std::string message;
        std::string picture; // the upload's name (photos)
        std::string replyTo; // the sender's address: only from open()
        Mark mark = Mark::None;
        std::string markedBy;
        std::int64_t markedAt = 0;
    };
    struct Counts {
        std::int64_t all = 0, unmarked = 0, onAir = 0, notForBroadcast = 0;
    };

    // Newest first, `limit` items from `offset`.
    std::vector<Item> list(Kind kind, Filter filter, int limit, int offset = 0);
    Counts counts(Kind kind);
    // One item, without and with the sender's address; none when there is no such item of
    // this kind.
    std::optional<Item> find(Kind kind, std::int64_t id) { return get(kind, id, false); }
    std::optional<Item> open(Kind kind, std::int64_t id) { return get(kind, id, true); }
    // False when there is no such item of this kind.
    bool mark(Kind kind, std::int64_t id, Mark mark, const std::string &who);
    // Deletes the mail and its mark, and its picture (row and file) unless another mail names
    // it. False when there is no such item of this kind.
    bool remove(Kind kind, std::int64_t id);

    // Where a photo's picture is kept.
    std::filesystem::path picturePath(const std::string &picture) const;

    static const char *markName(Mark mark); // "", "on_air", "not_for_broadcast"
    static bool markFromName(const std::string &name, Mark &mark);

private:
    std::string where(Kind kind) const;
    std::optional<Item> get(Kind kind, std::int64_t id, bool withAddress);

    Database &db_;
    UploadStore &uploads_;
    std::string mailbox_;
};

} // namespace bramble
