/*
 * Finds a command by its exact name and hands its function's result back to the caller.
 */
#include "CommandTable.h"

#include "ArgParser.h"

namespace bramble {

// The pointer leads into commands_, so it lasts only as long as the table.
const CommandTable::Command *CommandTable::find(const std::string &name) const
{
    for (const Command &command : commands_)
        if (name == command.name)
            return &command;
    return nullptr;
}

int CommandTable::run(const std::string &name, const std::vector<std::string> &args) const
{
    if (const Command *command = find(name))
        return command->run(args);
    throw UsageError("unknown command \"" + name + "\"");
}

} // namespace bramble
