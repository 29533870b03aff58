/*
 * Runs the commands that act on a whole data folder. The command name is looked up in one table,
 * and the function found there parses its own arguments, hands the work to Backup or Retention and
 * prints a summary line. Nothing is caught here, so an exception goes on to the caller of run, and
 * the summary appears only after the work has returned normally.
 */
#include "OpsCommands.h"

#include "ArgParser.h"
#include "CommandTable.h"
#include "Backup.h"
#include "DataFolder.h"
#include "Database.h"
#include "Retention.h"

#include <ctime>
#include <iostream>
#include <stdexcept>

namespace bramble {

namespace {

std::string counts(const Backup::Summary &s)
{
    return std::to_string(s.documents) + " document(s), " + std::to_string(s.uploads) + " picture(s), " +
           std::to_string(s.media) + " media file(s)";
}

int backup(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server backup --data DIR --to FILE",
                "Writes the data folder into one archive (tar): a consistent copy of the database, taken\n"
                "while `serve` may be running on it, then the published documents, the received pictures\n"
                "and the video media. FILE is replaced; it is readable by its owner only.");
    p.option("--data", "DIR", "the server's data folder").option("--to", "FILE", "the archive to write");
    // False means the help was printed, which counts as success: the exit code is 0 and no folder
    // is touched.
    if (!p.parseOrPrintHelp(args))
        return 0;
    DataFolder folder(p.required("--data"));
    const std::string to = p.required("--to");
    const auto summary = Backup::create(folder, to);
    std::cout << "[ Backup ] " << to << ": the database, " << counts(summary) << " (" << summary.bytes
              << " bytes)\n";
    return 0;
}

int restore(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server restore --from FILE --data DIR",
                "Puts a backup back into DIR, which must be empty or missing, and checks the restored\n"
                "database. Nothing is left in DIR when the archive is damaged.");
    p.option("--from", "FILE", "the archive `backup` wrote").option("--data", "DIR", "the folder to fill");
    if (!p.parseOrPrintHelp(args))
        return 0;
    const std::string from = p.required("--from");
    DataFolder folder(p.required("--data"));
    const auto summary = Backup::restore(from, folder);
    // The words "integrity ok" are fixed text: they hold only while Backup::restore throws for a
    // database that fails its check.
    std::cout << "[ Restore ] " << folder.root().string() << ": the database (integrity ok), " << counts(summary)
              << "\n";
    return 0;
}

// YYYY-MM-DD as midnight UTC, in seconds since the epoch.
std::int64_t parseDate(const std::string &text)
{
    std::tm tm{};
    int y = 0, m = 0, d = 0;
    char extra = 0;
    // The size and the extra %c pin the shape: 2025-1-31 has 9 characters, and a character left
    // after the day would be read into extra and make sscanf return 4 instead of 3.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &extra) != 3 || m < 1 || m > 12 ||
        d < 1 || d > 31 || y < 1970)
        throw UsageError("--before is a date such as 2025-01-31, not \"" + text + "\"");
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    // timegm reads the fields as UTC, whatever the machine's time zone, and rewrites tm in normal
    // form: 2025-01-31 gives 1738281600.
    const std::time_t t = timegm(&tm);
    // A day the month lacks shows up here: 2025-02-30 becomes 2 March, so tm_mday is 2, not 30.
    if (tm.tm_mday != d)
        throw UsageError("--before is a date such as 2025-01-31, not \"" + text + "\"");
    return t;
}

int purge(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server purge --before DATE --data DIR",
                "Deletes the sent and failed mails and the received pictures created before DATE\n"
                "(YYYY-MM-DD, midnight UTC). A queued mail is kept, with its picture. Votes, polls,\n"
                "documents and videos are not touched. `serve --retain-days` does this once a day.");
    p.option("--before", "DATE", "the first day to keep").option("--data", "DIR", "the server's data folder");
    if (!p.parseOrPrintHelp(args))
        return 0;
    // The date is parsed before the folder is opened, so a mistyped one ends the command with
    // nothing deleted.
    const std::int64_t cutoff = parseDate(p.required("--before"));
    DataFolder folder(p.required("--data"));
    folder.requireDatabase();
    Database db(folder.database());
    const auto purged = Retention::purge(db, folder, cutoff);
    std::cout << "[ Purge ] deleted " << purged.mails << " mail(s) and " << (purged.uploads + purged.strays)
              << " picture(s) created before " << p.value("--before") << "\n";
    return 0;
}

const CommandTable &commands()
{
    // Built on the first call and shared by knows and run, so that a name knows accepts is one run
    // can find.
    static const CommandTable table{
        {"backup", backup},
        {"restore", restore},
        {"purge", purge},
    };
    return table;
}

} // namespace

bool OpsCommands::knows(const std::string &command)
{
    return commands().knows(command);
}

int OpsCommands::run(const std::string &command, const std::vector<std::string> &args)
{
    return commands().run(command, args);
}

} // namespace bramble
