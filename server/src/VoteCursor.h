#pragma once
#include "Database.h"
#include "SqlStatement.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace bramble {

// Reads the votes of one poll in order on a connection of its own, so that a long answers
// document streams from one consistent snapshot without holding up the voters.
class VoteCursor {
public:
    VoteCursor(const std::filesystem::path &databaseFile, std::int64_t pollId);
    // The next vote's choice (1 to 3), or none at the end.
    std::optional<int> next();

private:
    Database db_;
    DatabaseSession session_; // the connection is the cursor's own: hold it throughout
    SqlStatement query_;
};

} // namespace bramble
