#pragma once
#include <string>
#include <vector>

namespace bramble {

// The admin subcommands other than serve: publish, poll set|results, video add|list,
// outbox list|show, uploads list. They work on the data folder directly and may run while
// `serve` runs on it.
class AdminCommands {
public:
    static bool knows(const std::string &command);
    static int run(const std::string &command, const std::vector<std::string> &args);
    static std::string groupHelp(const std::string &group);
};

} // namespace bramble
