#pragma once
#include <string>
#include <vector>

namespace bramble {

// The operator's commands on a whole data folder: backup, restore and purge. backup and purge
// may run while `serve` runs on the folder; restore fills an empty one.
class OpsCommands {
public:
    static bool knows(const std::string &command);
    static int run(const std::string &command, const std::vector<std::string> &args);
};

} // namespace bramble
