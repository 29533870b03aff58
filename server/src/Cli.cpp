/*
 * Turns the command line into a call of one command and its outcome into an exit code. The
 * arguments become a list, a group word and its subcommand are joined into one name, and that name
 * is offered to serve and then to each command table in turn. Exceptions from the commands end
 * here as messages on standard error.
 */
#include "Cli.h"

#include "AdminCommands.h"
#include "ArgParser.h"
#include "Log.h"
#include "OpsCommands.h"
#include "ServeCommand.h"
#include "staff/StaffCommands.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace bramble {

// Goes to standard output when help was asked for and to standard error when no command was given.
// The list is written by hand, so a new command has to be added here as well.
std::string Cli::overview()
{
    return "Usage: bramble-server COMMAND [OPTIONS]\n"
           "\n"
           "The content server of the Bramble a Fidget app, and its admin commands.\n"
           "\n"
           "Commands:\n"
           "  serve           serve the app's files, poll, uploads, mail scripts and video feed\n"
           "  publish FILE    publish a document and raise its number in versions.xml\n"
           "  poll set        set the question of the week in Welsh and English\n"
           "  poll results    count the votes of the current poll\n"
           "  video add       add a video to the end of the feed\n"
           "  video list      list the videos of the feed\n"
           "  outbox list     list the mail the server has queued and sent\n"
           "  outbox show ID  show one mail in full\n"
           "  uploads list    list the pictures received\n"
           "  backup          write the data folder into one archive, while serve runs\n"
           "  restore         put a backup back into an empty folder\n"
           "  purge           delete mail and pictures created before a date\n"
           "  staff add NAME  add a member of staff who may sign in to the staff desk\n"
           "  staff remove, staff list, staff audit   members of staff and the desk's audit log\n"
           "\n"
           "Every command needs --data DIR, the server's data folder.\n"
           "Run 'bramble-server COMMAND --help' for the options of a command.\n";
}

int Cli::run(int argc, char **argv)
{
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return run(args);
}

int Cli::run(const std::vector<std::string> &args)
{
    if (args.empty()) {
        std::cerr << overview();
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << overview();
        return 0;
    }
    std::string command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Commands with a subcommand: "poll set", "video add", ...
    const bool grouped = command == "poll" || command == "video" || command == "outbox" || command == "uploads" ||
                         command == "staff";
    if (grouped) {
        // A group word alone, or followed by an option, names no subcommand and gets the group's
        // help. "poll --help" is a success on standard output; "poll" or "poll --data x" is a
        // mistake, so the same text goes to standard error.
        if (rest.empty() || rest[0].starts_with("-")) {
            const bool help = !rest.empty() && (rest[0] == "--help" || rest[0] == "-h");
            (help ? std::cout : std::cerr)
                << (command == "staff" ? StaffCommands::groupHelp() : AdminCommands::groupHelp(command));
            return help ? 0 : 2;
        }
        // "poll set --data x" becomes the command "poll set" with the arguments "--data" and "x".
        command += " " + rest[0];
        rest.erase(rest.begin());
    }
    try {
        if (command == "serve")
            return ServeCommand::run(rest);
        if (AdminCommands::knows(command))
            return AdminCommands::run(command, rest);
        if (StaffCommands::knows(command))
            return StaffCommands::run(command, rest);
        if (OpsCommands::knows(command))
            return OpsCommands::run(command, rest);
        // Caught just below, so an unknown command is reported like other usage mistakes.
        throw UsageError("unknown command \"" + command + "\"");
    } catch (const UsageError &e) {
        // Looked up again because the exception does not tell whether the command exists. A known
        // one is named in the message and its own --help suggested; for an unknown one the hint is
        // the general --help.
        const bool known = command == "serve" || AdminCommands::knows(command) || StaffCommands::knows(command) ||
                           OpsCommands::knows(command);
        std::cerr << "bramble-server: " << (known ? command + ": " : std::string()) << e.what() << "\n"
                  << "Try 'bramble-server " << (known ? command + " " : std::string()) << "--help'.\n";
        return 2;
    } catch (const std::exception &e) {
        std::cerr << "bramble-server: " << command << ": " << e.what() << "\n";
        return 1;
    }
}

} // namespace bramble
