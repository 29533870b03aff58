/*
 * Walks one poll's votes in id order: the constructor prepares the query and binds the poll, and
 * each next() steps one row.
 */
#include "VoteCursor.h"

namespace bramble {

VoteCursor::VoteCursor(const std::filesystem::path &databaseFile, std::int64_t pollId)
    : db_(databaseFile, Database::Mode::ReadOnly),
      session_(db_.session()), query_(session_.prepare("SELECT choice FROM votes WHERE poll_id = ? ORDER BY id"))
{
    query_.bind(1, pollId);
}

std::optional<int> VoteCursor::next()
{
    if (!query_.step())
        return std::nullopt;
    return static_cast<int>(query_.integer(0));
}

} // namespace bramble
