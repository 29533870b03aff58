#pragma once
#include <string>

namespace bramble {

class DataFolder;
class Database;

// Whether the server can do its work: the database answers a read and the data folder (and
// its uploads folder) takes a new file. Asked by GET healthz for the service manager and proxy.
class HealthCheck {
public:
    HealthCheck(Database &db, const DataFolder &folder);
    // True when healthy; otherwise `why` says what failed (for the log, not for the client).
    bool healthy(std::string &why);

private:
    Database &db_;
    const DataFolder &folder_;
};

} // namespace bramble
