/*
 * Lists, marks and deletes the outbox mails sent to the show's mailbox, each joined to its row in
 * programme_marks if it has one. where picks the mails of a kind and is part of every lookup by
 * id, so an id of the other kind or another mailbox counts as not found. Having no row there means
 * unmarked: marking writes one and Mark::None deletes it. Both mark and remove look the mail up
 * and change it in one transaction. A picture is a file as well as a row of uploads, and the file
 * goes last.
 */
#include "ProgrammeStore.h"

#include "Database.h"
#include "UploadStore.h"

#include <ctime>
#include <filesystem>

namespace bramble {

namespace {
// The LEFT JOIN gives NULL for a mail without a mark, and IFNULL turns that into an empty text or
// 0. readItem reads the columns by position, and get adds the address after them as column 8.
constexpr const char *itemColumns = "o.id, o.created, o.subject, o.body, IFNULL(o.attachment, ''), "
                                    "IFNULL(m.mark, ''), IFNULL(m.who, ''), IFNULL(m.at, 0)";

ProgrammeStore::Item readItem(const SqlStatement &q)
{
    ProgrammeStore::Item item;
    item.id = q.integer(0);
    item.created = q.integer(1);
    item.subject = q.text(2);
    item.message = q.text(3);
    item.picture = q.text(4);
    ProgrammeStore::markFromName(q.text(5), item.mark);
    item.markedBy = q.text(6);
    item.markedAt = q.integer(7);
    return item;
}

// Each clause is put after where, hence the leading AND, and the names must be those markName
// gives.
const char *filterClause(ProgrammeStore::Filter filter)
{
    switch (filter) {
    case ProgrammeStore::Filter::All:
        return "";
    case ProgrammeStore::Filter::Unmarked:
        return " AND m.mark IS NULL";
    case ProgrammeStore::Filter::OnAir:
        return " AND m.mark = 'on_air'";
    case ProgrammeStore::Filter::NotForBroadcast:
        return " AND m.mark = 'not_for_broadcast'";
    }
    return "";
}
} // namespace

ProgrammeStore::ProgrammeStore(Database &db, UploadStore &uploads, std::string showMailbox)
    : db_(db), uploads_(uploads), mailbox_(std::move(showMailbox))
{
}

std::filesystem::path ProgrammeStore::picturePath(const std::string &picture) const
{
    return uploads_.pathOf(picture);
}

const char *ProgrammeStore::markName(Mark mark)
{
    switch (mark) {
    case Mark::None:
        return "";
    case Mark::OnAir:
        return "on_air";
    case Mark::NotForBroadcast:
        return "not_for_broadcast";
    }
    return "";
}

// An empty name and "none" both mean Mark::None; an unknown name returns false and leaves mark as
// it was.
bool ProgrammeStore::markFromName(const std::string &name, Mark &mark)
{
    if (name.empty() || name == "none")
        mark = Mark::None;
    else if (name == "on_air")
        mark = Mark::OnAir;
    else if (name == "not_for_broadcast")
        mark = Mark::NotForBroadcast;
    else
        return false;
    return true;
}

// The mails of one kind: sent to the show's address; photos with the show's box ticked.
std::string ProgrammeStore::where(Kind kind) const
{
    // ?1 is the mailbox in each query built on this, so other parameters there start at ?2. A mail
    // with an attachment but without the ticked box belongs to neither kind.
    return kind == Kind::Photos ? "lower(o.to_addr) = lower(?1) AND o.attachment IS NOT NULL AND o.include_glimmet = 'true'"
                                : "lower(o.to_addr) = lower(?1) AND o.attachment IS NULL";
}

std::vector<ProgrammeStore::Item> ProgrammeStore::list(Kind kind, Filter filter, int limit, int offset)
{
    auto session = db_.session();
    auto q = session.prepare(std::string("SELECT ") + itemColumns +
                             " FROM outbox o LEFT JOIN programme_marks m ON m.mail_id = o.id WHERE " + where(kind) +
                             filterClause(filter) + " ORDER BY o.created DESC, o.id DESC LIMIT ?2 OFFSET ?3");
    q.bind(1, mailbox_).bind(2, static_cast<std::int64_t>(limit)).bind(3, static_cast<std::int64_t>(offset));
    std::vector<Item> out;
    while (q.step())
        out.push_back(readItem(q));
    return out;
}

ProgrammeStore::Counts ProgrammeStore::counts(Kind kind)
{
    auto session = db_.session();
    // A comparison gives 1, 0 or NULL, and SUM passes over NULL: for three mails with the marks
    // NULL, on_air, on_air the row is 3, 1, 2, 0.
    auto q = session.prepare("SELECT COUNT(*), SUM(m.mark IS NULL), SUM(m.mark = 'on_air'), "
                             "SUM(m.mark = 'not_for_broadcast') FROM outbox o "
                             "LEFT JOIN programme_marks m ON m.mail_id = o.id WHERE " +
                             where(kind));
    q.bind(1, mailbox_);
    Counts c;
    if (q.step()) {
        c.all = q.integer(0);
        c.unmarked = q.integer(1);
        c.onAir = q.integer(2);
        c.notForBroadcast = q.integer(3);
    }
    return c;
}

std::optional<ProgrammeStore::Item> ProgrammeStore::get(Kind kind, std::int64_t id, bool withAddress)
{
    auto session = db_.session();
    auto q = session.prepare(std::string("SELECT ") + itemColumns +
                             ", o.reply_to FROM outbox o LEFT JOIN programme_marks m ON m.mail_id = o.id WHERE " +
                             where(kind) + " AND o.id = ?2");
    q.bind(1, mailbox_).bind(2, id);
    if (!q.step())
        return std::nullopt;
    Item item = readItem(q);
    if (withAddress)
        item.replyTo = q.text(8);
    return item;
}

bool ProgrammeStore::mark(Kind kind, std::int64_t id, Mark mark, const std::string &who)
{
    auto session = db_.session();
    return session.transaction([&] {
        auto exists = session.prepare("SELECT 1 FROM outbox o WHERE " + where(kind) + " AND o.id = ?2");
        exists.bind(1, mailbox_).bind(2, id);
        if (!exists.step())
            return false;
        if (mark == Mark::None) {
            auto q = session.prepare("DELETE FROM programme_marks WHERE mail_id = ?");
            q.bind(1, id);
            q.run();
        } else {
            // Replaces an earlier mark as long as mail_id is unique in the table; the name and
            // time become those of the latest marking.
            auto q = session.prepare("INSERT OR REPLACE INTO programme_marks (mail_id, mark, who, at) VALUES (?,?,?,?)");
            q.bind(1, id).bind(2, std::string_view(markName(mark))).bind(3, who);
            q.bind(4, static_cast<std::int64_t>(std::time(nullptr)));
            q.run();
        }
        return true;
    });
}

bool ProgrammeStore::remove(Kind kind, std::int64_t id)
{
    std::string orphan; // a picture no mail names any more
    {
        // The session ends with this block, before the file is touched.
        auto session = db_.session();
        const bool found = session.transaction([&] {
            auto q = session.prepare("SELECT IFNULL(o.attachment, '') FROM outbox o WHERE " + where(kind) +
                                     " AND o.id = ?2");
            q.bind(1, mailbox_).bind(2, id);
            if (!q.step())
                return false;
            const std::string picture = q.text(0);
            auto del = session.prepare("DELETE FROM outbox WHERE id = ?");
            del.bind(1, id);
            del.run();
            if (!picture.empty()) {
                // Asked after the delete, or the mail would find itself. With two mails naming one
                // picture, removing the first keeps it and removing the second takes it.
                auto others = session.prepare("SELECT 1 FROM outbox WHERE attachment = ? LIMIT 1");
                others.bind(1, picture);
                if (!others.step()) {
                    auto up = session.prepare("DELETE FROM uploads WHERE name = ?");
                    up.bind(1, picture);
                    up.run();
                    orphan = picture;
                }
            }
            return true;
        });
        if (!found)
            return false;
    }
    // The file goes only once the transaction has returned: were it deleted first and the rows
    // then rolled back, a kept mail would name a missing picture. An error is ignored, so the
    // result is still true and the file may stay.
    if (!orphan.empty()) {
        std::error_code ec;
        std::filesystem::remove(uploads_.pathOf(orphan), ec);
    }
    return true;
}

} // namespace bramble
