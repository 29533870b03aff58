#include "StaffCommands.h"

#include "ArgParser.h"
#include "AuditLog.h"
#include "DataFolder.h"
#include "Database.h"
#include "PasswordPrompt.h"
#include "StaffStore.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace bramble {

namespace {

const char *const dataHelp = "the server's data folder";

bool helpShown(ArgParser &p, const std::vector<std::string> &args)
{
    if (p.parse(args))
        return false;
    std::cout << p.help();
    return true;
}

std::string when(std::int64_t t)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm utc{};
    gmtime_r(&tt, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return buf;
}

DataFolder existingFolder(const ArgParser &p)
{
    DataFolder folder(p.required("--data"));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(folder.database(), ec))
        throw std::runtime_error("no database in " + folder.root().string() +
                                 " (is --data the folder that `serve` uses?)");
    return folder;
}

int add(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server staff add NAME --data DIR",
                "Adds a member of staff who may sign in to the staff desk. Asks for the password twice\n"
                "without showing it (from a script: two lines on standard input); only a salted\n"
                "Argon2id hash of it is stored.");
    p.positional("NAME", "the member's sign-in name (no spaces)").option("--data", "DIR", dataHelp);
    if (helpShown(p, args))
        return 0;
    const std::string name = p.positionalValue(0);
    if (auto why = StaffStore::checkName(name); !why.empty())
        throw UsageError(why);
    DataFolder folder(p.required("--data"));
    folder.create();
    Database db(folder.database());
    StaffStore staff(db);
    if (staff.exists(name))
        throw std::runtime_error("there is a member called \"" + name + "\" already (staff remove it first)");
    const auto first = PasswordPrompt::ask("Password for " + name + ": ");
    if (!first)
        throw std::runtime_error("no password given");
    if (auto why = StaffStore::checkPassword(*first); !why.empty())
        throw std::runtime_error(why);
    const auto second = PasswordPrompt::ask("The same password again: ");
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
    if (helpShown(p, args))
        return 0;
    const std::string name = p.positionalValue(0);
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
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
    if (helpShown(p, args))
        return 0;
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    const auto members = StaffStore(db).list();
    if (members.empty())
        std::cout << "No members of staff yet (bramble-server staff add NAME --data DIR).\n";
    for (const auto &m : members)
        std::cout << m.name << "  added " << when(m.created) << "\n";
    return 0;
}

int audit(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server staff audit --data DIR [--limit N]",
                "Shows the audit log, newest first: who changed what at the staff desk or the command line.");
    p.option("--data", "DIR", dataHelp).option("--limit", "N", "how many entries (default 50)");
    if (helpShown(p, args))
        return 0;
    const int limit = p.integer("--limit", 50, 1, 1000000);
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    const auto entries = AuditLog(db).recent(limit);
    if (entries.empty())
        std::cout << "The audit log is empty.\n";
    for (const auto &e : entries)
        std::cout << when(e.at) << "  " << e.who << "  " << e.what << "\n";
    return 0;
}

} // namespace

bool StaffCommands::knows(const std::string &command)
{
    return command == "staff add" || command == "staff remove" || command == "staff list" || command == "staff audit";
}

int StaffCommands::run(const std::string &command, const std::vector<std::string> &args)
{
    if (command == "staff add")
        return add(args);
    if (command == "staff remove")
        return remove(args);
    if (command == "staff list")
        return list(args);
    if (command == "staff audit")
        return audit(args);
    throw UsageError("unknown command \"" + command + "\"");
}

std::string StaffCommands::groupHelp()
{
    return "Usage: bramble-server staff add|remove|list|audit --data DIR ...\n"
           "  staff add NAME     add a member who may sign in to the staff desk (asks for a password)\n"
           "  staff remove NAME  remove a member\n"
           "  staff list         list the members\n"
           "  staff audit        show the audit log of the desk's changes\n";
}

} // namespace bramble
