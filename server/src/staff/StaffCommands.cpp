/*
 * Carries out the four staff commands, which a table finds by their full name. Each one parses its
 * arguments, opens the database in the data folder for itself, does its work and prints the
 * result. Success returns 0 and failures are thrown. The two commands that change something write
 * to the audit log only after the change has gone through.
 */
#include "StaffCommands.h"

#include "ArgParser.h"
#include "CommandTable.h"
#include "AuditLog.h"
#include "DataFolder.h"
#include "Database.h"
#include "PasswordPrompt.h"
#include "StaffStore.h"
#include "UtcTime.h"

#include <iostream>
#include <stdexcept>

namespace bramble {

namespace {

const char *const dataHelp = "the server's data folder";

// For the commands that need a database to be there already. add calls create() instead, since it
// may be the first command run on a new folder.
DataFolder existingFolder(const ArgParser &p)
{
    DataFolder folder(p.required("--data"));
    folder.requireDatabase();
    return folder;
}

int add(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server staff add NAME --data DIR",
                "Adds a member of staff who may sign in to the staff desk. Asks for the password twice\n"
                "without showing it (from a script: two lines on standard input); only a salted\n"
                "Argon2id hash of it is stored.");
    p.positional("NAME", "the member's sign-in name (no spaces)").option("--data", "DIR", dataHelp);
    // Help was asked for and printed, which counts as success. The same holds in the other
    // commands.
    if (!p.parseOrPrintHelp(args))
        return 0;
    const std::string name = p.positionalValue(0);
    // The check returns the reason for a refusal, or an empty string for a good name. It comes
    // before the folder is created, so a bad name leaves nothing behind.
    if (auto why = StaffStore::checkName(name); !why.empty())
        throw UsageError(why);
    DataFolder folder(p.required("--data"));
    folder.create();
    Database db(folder.database());
    StaffStore staff(db);
    // Asked before the prompts, so nobody types a password twice for a name that is taken.
    if (staff.exists(name))
        throw std::runtime_error("there is a member called \"" + name + "\" already (staff remove it first)");
    const auto first = PasswordPrompt::ask("Password for " + name + ": ");
    if (!first)
        throw std::runtime_error("no password given");
    // Tested before the second prompt, so an unacceptable password need not be repeated.
    if (auto why = StaffStore::checkPassword(*first); !why.empty())
        throw std::runtime_error(why);
    const auto second = PasswordPrompt::ask("The same password again: ");
    // The test for a missing answer must come first, because an empty optional may not be
    // dereferenced.
    if (!second || *second != *first)
        throw std::runtime_error("the two passwords differ; nothing was changed");
    staff.add(name, *first);
    AuditLog(db).record(AuditLog::commandLine, "added staff member " + name);
    std::cout << "[ Staff ] " << name << " may sign in to the staff desk\n";
    return 0;
}

int remove(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server staff remove NAME --data DIR",
                "Removes a member of staff; their open desk sessions end at their next request.");
    p.positional("NAME", "the member's sign-in name").option("--data", "DIR", dataHelp);
    if (!p.parseOrPrintHelp(args))
        return 0;
    const std::string name = p.positionalValue(0);
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    // An unknown name throws here, so no audit entry is written for it. Open sessions live in the
    // serving process, out of reach of this one; the desk ends them itself because it looks the
    // member up on each signed-in request.
    if (!StaffStore(db).remove(name))
        throw std::runtime_error("there is no member called \"" + name + "\"");
    AuditLog(db).record(AuditLog::commandLine, "removed staff member " + name);
    std::cout << "[ Staff ] " << name << " is removed\n";
    return 0;
}

int list(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server staff list --data DIR", "Lists the members of staff who may sign in to the desk.");
    p.option("--data", "DIR", dataHelp);
    if (!p.parseOrPrintHelp(args))
        return 0;
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    const auto members = StaffStore(db).list();
    // An empty list is not an error: the hint is printed and the command still returns 0.
    if (members.empty())
        std::cout << "No members of staff yet (bramble-server staff add NAME --data DIR).\n";
    for (const auto &m : members)
        std::cout << m.name << "  added " << UtcTime::text(m.created) << "\n";
    return 0;
}

int audit(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server staff audit --data DIR [--limit N]",
                "Shows the audit log, newest first: who changed what at the staff desk or the command line.");
    p.option("--data", "DIR", dataHelp).option("--limit", "N", "how many entries (default 50)");
    if (!p.parseOrPrintHelp(args))
        return 0;
    // Read before the folder is opened, with 50 as the default and 1 to 1000000 as the range.
    const int limit = p.integer("--limit", 50, 1, 1000000);
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    const auto entries = AuditLog(db).recent(limit);
    if (entries.empty())
        std::cout << "The audit log is empty.\n";
    // Printed in the order recent returns them.
    for (const auto &e : entries)
        std::cout << UtcTime::text(e.at) << "  " << e.who << "  " << e.what << "\n";
    return 0;
}

const CommandTable &commands()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // files are set up. The keys hold both words, such as "staff add".
    static const CommandTable table{
        {"staff add", add},
        {"staff remove", remove},
        {"staff list", list},
        {"staff audit", audit},
    };
    return table;
}

} // namespace

bool StaffCommands::knows(const std::string &command)
{
    return commands().knows(command);
}

int StaffCommands::run(const std::string &command, const std::vector<std::string> &args)
{
    return commands().run(command, args);
}

std::string StaffCommands::groupHelp()
{
    // Written by hand, apart from the table: a new command needs a row there and a line here.
    return "Usage: bramble-server staff add|remove|list|audit --data DIR ...\n"
           "  staff add NAME     add a member who may sign in to the staff desk (asks for a password)\n"
           "  staff remove NAME  remove a member\n"
           "  staff list         list the members\n"
           "  staff audit        show the audit log of the desk's changes\n";
}

} // namespace bramble
