#include "Database.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace bramble {

namespace {
const char *const schemaV1 = R"sql(
CREATE TABLE IF NOT EXISTS meta (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS polls (
    id          INTEGER PRIMARY KEY,
    created     INTEGER NOT NULL,
    cy_question TEXT NOT NULL, cy_answer1 TEXT NOT NULL, cy_answer2 TEXT NOT NULL, cy_answer3 TEXT NOT NULL,
    en_question TEXT NOT NULL, en_answer1 TEXT NOT NULL, en_answer2 TEXT NOT NULL, en_answer3 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS votes (
    id      INTEGER PRIMARY KEY,
    poll_id INTEGER NOT NULL REFERENCES polls(id),
    choice  INTEGER NOT NULL CHECK (choice BETWEEN 1 AND 3),
    created INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS votes_by_poll ON votes(poll_id, id);
CREATE TABLE IF NOT EXISTS uploads (
    name    TEXT PRIMARY KEY,
    size    INTEGER NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS outbox (
    id              INTEGER PRIMARY KEY,
    created         INTEGER NOT NULL,
    message_id      TEXT NOT NULL,
    to_addr         TEXT NOT NULL,
    reply_to        TEXT NOT NULL,
    subject         TEXT NOT NULL,
    body            TEXT NOT NULL,
    attachment      TEXT REFERENCES uploads(name),
    include_glimmet TEXT NOT NULL,
    status          TEXT NOT NULL DEFAULT 'queued' CHECK (status IN ('queued', 'sent', 'failed')),
    attempts        INTEGER NOT NULL DEFAULT 0,
    next_attempt    INTEGER NOT NULL DEFAULT 0,
    last_error      TEXT NOT NULL DEFAULT '',
    sent_at         INTEGER
);
CREATE INDEX IF NOT EXISTS outbox_due ON outbox(status, next_attempt);
CREATE TABLE IF NOT EXISTS videos (
    id         INTEGER PRIMARY KEY,
    position   INTEGER NOT NULL,
    created    INTEGER NOT NULL,
    title      TEXT NOT NULL,
    privacy    TEXT NOT NULL CHECK (privacy IN ('anybody', 'nowhere')),
    thumbnail  TEXT NOT NULL,
    media      TEXT NOT NULL,
    media_type TEXT NOT NULL
);
)sql";

// Each poll's count per answer, kept by the database itself as votes come and go, so that the
// answers document and the results are three rows to read however many votes there are.
const char *const schemaV2 = R"sql(
CREATE TABLE IF NOT EXISTS poll_counts (
    poll_id INTEGER NOT NULL,
    choice  INTEGER NOT NULL,
    votes   INTEGER NOT NULL,
    PRIMARY KEY (poll_id, choice)
) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS poll_counts_add AFTER INSERT ON votes BEGIN
    INSERT INTO poll_counts (poll_id, choice, votes) VALUES (NEW.poll_id, NEW.choice, 1)
        ON CONFLICT (poll_id, choice) DO UPDATE SET votes = votes + 1;
END;
CREATE TRIGGER IF NOT EXISTS poll_counts_remove AFTER DELETE ON votes BEGIN
    UPDATE poll_counts SET votes = votes - 1 WHERE poll_id = OLD.poll_id AND choice = OLD.choice;
END;
DELETE FROM poll_counts;
INSERT INTO poll_counts (poll_id, choice, votes) SELECT poll_id, choice, COUNT(*) FROM votes GROUP BY poll_id, choice;
)sql";

// The staff desk: members (salted Argon2id hashes only), the audit log of their changes, the
// marks they give the programme's photos and messages.
const char *const schemaV3 = R"sql(
CREATE TABLE IF NOT EXISTS staff (
    name    TEXT PRIMARY KEY COLLATE NOCASE,
    hash    TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS audit (
    id   INTEGER PRIMARY KEY,
    at   INTEGER NOT NULL,
    who  TEXT NOT NULL,
    what TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS programme_marks (
    mail_id INTEGER PRIMARY KEY REFERENCES outbox(id) ON DELETE CASCADE,
    mark    TEXT NOT NULL CHECK (mark IN ('on_air', 'not_for_broadcast')),
    who     TEXT NOT NULL,
    at      INTEGER NOT NULL
);
)sql";

constexpr int schemaVersion = 3;
} // namespace

Database::Database(const std::filesystem::path &file, Mode mode) : file_(file)
{
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open database " + file.string() + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 10000);
    sqlite3_extended_result_codes(db_, 1);
    if (mode == Mode::ReadWrite) {
        // It holds addresses and messages: the server's user only (the log files SQLite makes
        // beside it take the same mode).
        std::error_code ec;
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        auto session = this->session();
        session.exec("PRAGMA journal_mode=WAL");
        // In WAL mode NORMAL loses nothing when the process is killed; only a power cut can drop
        // the last commits before a checkpoint.
        session.exec("PRAGMA synchronous=NORMAL");
        session.exec("PRAGMA foreign_keys=ON");
        // A log that has grown under load is cut back to this when it starts over.
        session.exec("PRAGMA journal_size_limit=4194304");
    }
    if (mode == Mode::ReadWrite)
        migrate();
}

Database::~Database()
{
    if (db_)
        sqlite3_close(db_);
}

void Database::migrate()
{
    auto session = this->session();
    session.transaction([&] {
        auto version = session.prepare("PRAGMA user_version");
        version.step();
        const auto current = version.integer(0);
        if (current > schemaVersion)
            throw std::runtime_error("database " + file_.string() + " was written by a newer bramble-server");
        if (current < 1)
            session.exec(schemaV1);
        if (current < 2)
            session.exec(schemaV2);
        if (current < 3)
            session.exec(schemaV3);
        if (current < schemaVersion)
            session.exec(("PRAGMA user_version=" + std::to_string(schemaVersion)).c_str());
    });
}

} // namespace bramble
