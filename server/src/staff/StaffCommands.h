#pragma once
#include <string>
#include <vector>

namespace bramble {

// `bramble-server staff add|remove|list|audit`: the members who may sign in to the staff desk,
// and the desk's audit log. Safe while `serve` runs on the same data folder.
class StaffCommands {
public:
    static bool knows(const std::string &command);
    static int run(const std::string &command, const std::vector<std::string> &args);
    static std::string groupHelp();
};

} // namespace bramble
