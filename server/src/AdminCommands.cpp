/*
 * Carries out the admin subcommands, each as one handler that declares its options, parses them,
 * opens the data folder and its database, works through a store and prints the result. The
 * handlers sit in one static table keyed by command name, which knows() and run() both consult.
 * Commands that write accept a new folder and leave an audit entry once the store call has
 * returned; commands that read insist on an existing database. Mistakes leave a handler as
 * exceptions, so a normal return is 0, also after --help.
 */
#include "AdminCommands.h"

#include "ArgParser.h"
#include "CommandTable.h"
#include "DataFolder.h"
#include "Database.h"
#include "DocumentStore.h"
#include "MailQueue.h"
#include "PollStore.h"
#include "UploadStore.h"
#include "UtcTime.h"
#include "VideoStore.h"
#include "staff/AuditLog.h"

#include <charconv>
#include <iostream>
#include <stdexcept>

namespace bramble {

namespace {

// Shared by all the commands, so that --data reads the same in each help text.
const char *const dataHelp = "the server's data folder";

// A data folder that must already hold a database (commands that only read).
DataFolder existingFolder(const ArgParser &p)
{
    // Throws UsageError when --data is absent, so the commands need no check of their own for it.
    DataFolder folder(p.required("--data"));
    folder.requireDatabase();
    return folder;
}

// For the commands that write: no database is demanded, so any of them can be the first command
// run on a folder. The folder is created before the caller builds a Database on a path inside it.
DataFolder newOrExistingFolder(const ArgParser &p)
{
    DataFolder folder(p.required("--data"));
    folder.create();
    return folder;
}

// The document goes out first and the audit entry follows, because the entry quotes the version
// number that only the store's result gives. A publish that throws therefore leaves no entry.
int publish(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server publish FILE --data DIR",
                "Copies the XML document FILE (its name, such as lang_cy.xml, is the document's name) into\n"
                "the publish area and raises its number in versions.xml, appending an entry at number 1\n"
                "when the document is new. Safe while `serve` runs on the same data folder.");
    p.positional("FILE", "the document to publish").option("--data", "DIR", dataHelp);
    if (!p.parseOrPrintHelp(args))
        return 0;
    // Comes after parsing, so asking for --help or mistyping an option does not create a folder.
    DataFolder folder = newOrExistingFolder(p);
    DocumentStore documents(folder.publish());
    const auto published = documents.publish(p.positionalValue(0));
    Database db(folder.database());
    // The store returns the name without its extension, so ".xml" is added back: name lang_cy at
    // version 4 is logged as "published lang_cy.xml as version 4".
    AuditLog(db).record(AuditLog::commandLine, "published " + published.name + ".xml as version " +
                                                   std::to_string(published.version));
    std::cout << "[ Publish ] " << published.name << ".xml published as version " << published.version
              << (published.added ? " (new entry in versions.xml)" : "") << "\n";
    return 0;
}

// Expects the order of the command line: the question first, then the three answers. Both options
// are declared with a count of 4 and cannot be repeated, so after a successful parse at(0) to
// at(3) exist and nothing is left over.
PollText pollText(const std::vector<std::string> &values)
{
    return PollText{values.at(0), {values.at(1), values.at(2), values.at(3)}};
}

// Checks everything about the poll before it touches the disk, then stores it, logs it and prints
// its number.
int pollSet(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server poll set --data DIR --cy Q A1 A2 A3 --en Q A1 A2 A3",
                "Sets the question of the week with its three answers in Welsh and in English. The new poll\n"
                "starts with no votes; the app counts and submits votes by the Welsh answers.");
    p.option("--data", "DIR", dataHelp)
        .option("--cy", "Q A1 A2 A3", "the Welsh question and its three answers", 4)
        .option("--en", "Q A1 A2 A3", "the English question and its three answers", 4);
    if (!p.parseOrPrintHelp(args))
        return 0;
    // Called only for the check; the returned first value is dropped. Without it a missing --cy
    // would give an empty list, and at() in pollText would throw std::out_of_range instead of a
    // message that names the option.
    p.required("--cy");
    p.required("--en");
    const PollText cy = pollText(p.values("--cy"));
    const PollText en = pollText(p.values("--en"));
    // Tested before the folder is opened, so a refused poll leaves neither a new folder nor an
    // audit entry.
    if (const auto check = PollStore::checkPoll(cy, en); check.problem != PollStore::Problem::None)
        throw UsageError(check.message);
    DataFolder folder = newOrExistingFolder(p);
    Database db(folder.database());
    PollStore polls(db);
    const auto id = polls.set(cy, en);
    AuditLog(db).record(AuditLog::commandLine, "started poll #" + std::to_string(id));
    std::cout << "[ Poll ] poll #" << id << " is the current poll\n";
    return 0;
}

// Reads the current poll first and then the votes for that poll's id, so the heading and the
// counts belong to the same poll.
int pollResults(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server poll results --data DIR", "Counts the votes of the current poll.");
    p.option("--data", "DIR", dataHelp);
    if (!p.parseOrPrintHelp(args))
        return 0;
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    PollStore polls(db);
    const auto poll = polls.current();
    // Having no poll yet is an ordinary state, not an error, so the status stays 0.
    if (!poll) {
        std::cout << "There is no poll yet.\n";
        return 0;
    }
    const auto counts = polls.results(poll->id);
    std::cout << "Poll #" << poll->id << " (set " << UtcTime::text(poll->created) << ")\n";
    std::cout << "cy: " << poll->cy.question << "\n";
    std::cout << "en: " << poll->en.question << "\n";
    std::int64_t total = 0;
    // counts and both answer lists share one index: counts[0] belongs to the first answer in Welsh
    // and in English, printed as number 1.
    for (int i = 0; i < 3; ++i) {
        std::cout << "  " << (i + 1) << ". " << poll->cy.answers[i] << " / " << poll->en.answers[i] << ": "
                  << counts[i] << "\n";
        total += counts[i];
    }
    std::cout << "Total: " << total << "\n";
    return 0;
}

// All options are read and checked before the folder is opened; the id and position printed at the
// end are those the store returned.
int videoAdd(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server video add --data DIR --title T --thumbnail FILE --media FILE [--privacy P]",
                "Adds a video at the end of the feed (vimeo/video_list.php). The thumbnail (a JPEG) and the\n"
                "media file (.mp4, .m4v, .webm or .ogv) are copied into the data folder and served from it.");
    p.option("--data", "DIR", dataHelp)
        .option("--title", "T", "the title shown on the video's tile")
        .option("--thumbnail", "FILE", "the video's picture, a JPEG")
        .option("--media", "FILE", "the video file the player plays")
        .option("--privacy", "anybody|nowhere", "\"nowhere\" keeps it out of the app's list (default anybody)");
    if (!p.parseOrPrintHelp(args))
        return 0;
    const std::string title = p.required("--title");
    const std::string thumbnail = p.required("--thumbnail");
    const std::string media = p.required("--media");
    // The default applies only when the option is absent. "--privacy=" gives an empty value, which
    // the next test refuses.
    const std::string privacy = p.value("--privacy", "anybody");
    if (privacy != "anybody" && privacy != "nowhere")
        throw UsageError("--privacy is \"anybody\" or \"nowhere\", not \"" + privacy + "\"");
    DataFolder folder = newOrExistingFolder(p);
    Database db(folder.database());
    VideoStore videos(db, folder.media());
    const Video v = videos.add(title, thumbnail, media, privacy);
    AuditLog(db).record(AuditLog::commandLine, "added video #" + std::to_string(v.id));
    std::cout << "[ Video ] video #" << v.id << " added at position " << v.position << "\n";
    return 0;
}

// An empty feed prints nothing and still returns 0, unlike the outbox and upload lists, which say
// so in words.
int videoList(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server video list --data DIR", "Lists the videos of the feed in their order.");
    p.option("--data", "DIR", dataHelp);
    if (!p.parseOrPrintHelp(args))
        return 0;
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    VideoStore videos(db, folder.media());
    for (const auto &v : videos.list())
        std::cout << "#" << v.id << "  " << v.privacy << "  \"" << v.title << "\"  thumbnail " << v.thumbnail
                  << "  media " << v.media << " (" << v.mediaType << ")\n";
    return 0;
}

// Prints one line per mail. The picture, the sending time and the last error appear only when the
// mail has them, so the line's length varies.
int outboxList(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server outbox list --data DIR",
                "Lists the mail the server has queued (waiting for the relay), sent and given up on.");
    p.option("--data", "DIR", dataHelp);
    if (!p.parseOrPrintHelp(args))
        return 0;
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    MailQueue queue(db, "localhost");
    const auto mails = queue.list();
    // No return is needed here, since the loop below has nothing to do for an empty list.
    if (mails.empty())
        std::cout << "The outbox is empty.\n";
    for (const auto &m : mails) {
        std::cout << "#" << m.id << "  " << m.status << "  " << UtcTime::text(m.created) << "  to " << m.to << "  reply-to "
                  << m.replyTo << "  subject \"" << m.subject << "\"";
        if (!m.attachment.empty())
            std::cout << "  picture " << m.attachment;
        // The parentheses are needed because << binds tighter than ?:.
        std::cout << "  glimmet " << (m.includeGlimmet.empty() ? "-" : m.includeGlimmet);
        std::cout << "  attempts " << m.attempts;
        // sentAt is printed only for this status; mail in other states shows its attempts and, if
        // there is one, the last error.
        if (m.status == "sent")
            std::cout << "  sent " << UtcTime::text(m.sentAt);
        if (!m.lastError.empty())
            std::cout << "  last error: " << m.lastError;
        std::cout << "\n";
    }
    return 0;
}

// Turns the argument into a positive number first, so a malformed ID is reported before the data
// folder is opened.
int outboxShow(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server outbox show ID --data DIR", "Shows one mail of the outbox in full.");
    p.positional("ID", "the mail's number, as outbox list shows it").option("--data", "DIR", dataHelp);
    if (!p.parseOrPrintHelp(args))
        return 0;
    const std::string &text = p.positionalValue(0);
    std::int64_t id = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The end pointer must reach the end of the text: "12x" parses as 12 but stops at the x and is
    // refused. Empty and overflowing text set ec, and the last test refuses 0 and negatives such
    // as "-3", which the parser lets through as a positional argument.
    if (ec != std::errc() || ptr != text.data() + text.size() || id <= 0)
        throw UsageError("ID is a mail's number, not \"" + text + "\"");
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    MailQueue queue(db, "localhost");
    const auto m = queue.get(id);
    // Not a UsageError, because the command line was well formed; it is the mail that does not
    // exist.
    if (!m)
        throw std::runtime_error("there is no mail #" + text);
    // The attachment is kept as a name relative to the uploads folder, so it is joined to that
    // folder to show a path the reader can open.
    std::cout << "Mail #" << m->id << " (" << m->status << ", " << m->attempts << " attempt(s))\n"
              << "Queued:     " << UtcTime::text(m->created) << "\n"
              << "To:         " << m->to << "\n"
              << "Reply-To:   " << m->replyTo << "\n"
              << "Subject:    " << m->subject << "\n"
              << "Picture:    " << (m->attachment.empty() ? "-" : (folder.uploads() / m->attachment).string()) << "\n"
              << "Glimmet:    " << (m->includeGlimmet.empty() ? "-" : m->includeGlimmet) << "\n";
    if (m->status == "sent")
        std::cout << "Sent:       " << UtcTime::text(m->sentAt) << "\n";
    if (!m->lastError.empty())
        std::cout << "Last error: " << m->lastError << "\n";
    std::cout << "\n" << m->body << "\n";
    return 0;
}

// The path on each line comes from the store's pathOf(), which keeps the layout of the uploads
// folder out of this command.
int uploadsList(const std::vector<std::string> &args)
{
    ArgParser p("bramble-server uploads list --data DIR", "Lists the pictures received by php/upload.php.");
    p.option("--data", "DIR", dataHelp);
    if (!p.parseOrPrintHelp(args))
        return 0;
    DataFolder folder = existingFolder(p);
    Database db(folder.database());
    UploadStore uploads(db, folder.uploads());
    const auto list = uploads.list();
    if (list.empty())
        std::cout << "No pictures received yet.\n";
    for (const auto &u : list)
        std::cout << u.name << "  " << u.size << " bytes  " << UtcTime::text(u.created) << "  "
                  << uploads.pathOf(u.name).string() << "\n";
    return 0;
}

// Built on the first call and kept for the life of the process. The keys of grouped commands are
// two words with one space between, so a caller must join group and subcommand that way, as in
// "poll set". A new command needs its handler, a row here and, if it belongs to a group, a line in
// groupHelp().
const CommandTable &commands()
{
    static const CommandTable table{
        {"publish", publish},
        {"poll set", pollSet},
        {"poll results", pollResults},
        {"video add", videoAdd},
        {"video list", videoList},
        {"outbox list", outboxList},
        {"outbox show", outboxShow},
        {"uploads list", uploadsList},
    };
    return table;
}

} // namespace

bool AdminCommands::knows(const std::string &command)
{
    return commands().knows(command);
}

// args holds only the words after the command's name; a name left in front would be parsed as a
// positional argument. The handler's exceptions are not caught here.
int AdminCommands::run(const std::string &command, const std::vector<std::string> &args)
{
    return commands().run(command, args);
}

// The last return serves uploads and also any name not matched above, so a new group needs its own
// branch before it.
std::string AdminCommands::groupHelp(const std::string &group)
{
    if (group == "poll")
        return "Usage: bramble-server poll set|results --data DIR ...\n"
               "  poll set       set the question of the week in Welsh and English\n"
               "  poll results   count the votes of the current poll\n"
               "Run 'bramble-server poll set --help' for its options.\n";
    if (group == "video")
        return "Usage: bramble-server video add|list --data DIR ...\n"
               "  video add      add a video to the end of the feed\n"
               "  video list     list the videos of the feed\n"
               "Run 'bramble-server video add --help' for its options.\n";
    if (group == "outbox")
        return "Usage: bramble-server outbox list|show --data DIR ...\n"
               "  outbox list    list the mail the server has queued and sent\n"
               "  outbox show ID show one mail in full\n";
    return "Usage: bramble-server uploads list --data DIR\n"
           "  uploads list   list the pictures received\n";
}

} // namespace bramble
