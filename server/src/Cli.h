#pragma once
#include <string>
#include <vector>

namespace bramble {

// The command line of bramble-server: one binary, subcommands, "--help" for each.
// Exit codes: 0 done, 1 failed, 2 a mistake on the command line.
class Cli {
public:
    static int run(int argc, char **argv);
    static int run(const std::vector<std::string> &args);
    static std::string overview();
};

} // namespace bramble
