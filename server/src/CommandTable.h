#pragma once
#include <initializer_list>
#include <string>
#include <vector>

namespace bramble {

// The subcommands of one group of the command line, each name spelled once: what knows() and
// run() of AdminCommands, StaffCommands and OpsCommands look up.
class CommandTable {
public:
    using Run = int (*)(const std::vector<std::string> &args);
    struct Command {
        const char *name;
        Run run;
    };

    CommandTable(std::initializer_list<Command> commands) : commands_(commands) {}
    bool knows(const std::string &name) const { return find(name) != nullptr; }
    // Runs the named command with its arguments; UsageError when the table has no such name.
    int run(const std::string &name, const std::vector<std::string> &args) const;

private:
    const Command *find(const std::string &name) const;

    std::vector<Command> commands_;
};

} // namespace bramble
