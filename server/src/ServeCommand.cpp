/*
 * Turns the command line into a ServeConfig, then builds the server from it and runs it until a
 * signal arrives. All options are checked before the data folder is touched, and a bad value
 * throws UsageError. The parts are locals of serve() that hold references to one another, so the
 * order of declaration is also the order of lifetimes: what is used is declared before its user
 * and destroyed after it. The main thread stays in app.run(); once that returns, the producers of
 * work are stopped before the parts that serve them.
 */
#include "ServeCommand.h"

#include "AddressRule.h"
#include "ArgParser.h"
#include "Checkpointer.h"
#include "ClientAddress.h"
#include "DataFolder.h"
#include "Database.h"
#include "DocumentStore.h"
#include "HealthCheck.h"
#include "HttpApp.h"
#include "InstallLayout.h"
#include "Log.h"
#include "MailQueue.h"
#include "MailSender.h"
#include "PollStore.h"
#include "RetentionTimer.h"
#include "Seeder.h"
#include "SignalWatcher.h"
#include "StaticFiles.h"
#include "UploadStore.h"
#include "VideoStore.h"
#include "VoteWriter.h"
#include "staff/StaffDesk.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>
#include <iostream>
#include <memory>
#include <thread>

namespace bramble {

namespace {
// The defaults in these texts are only words for the reader. The values in force are the fallbacks
// in run() and the initial values in ServeConfig, so a changed default has to be changed in both
// places.
ArgParser parser()
{
    ArgParser p("bramble-server serve --data DIR [OPTIONS]",
                "Serves the app's documents, poll, picture upload, mail scripts, video feed and static files\n"
                "under the base path, until SIGINT or SIGTERM. A new data folder is filled with sample content.\n"
                "Prints \"[ Server ] listening on URL\" once it accepts connections.");
    p.option("--data", "DIR", "the data folder (created when missing)")
        .option("--port", "P", "TCP port, 0 for any free one (default 8080)")
        .option("--host", "ADDR", "address to listen on (default 127.0.0.1)")
        .option("--base", "PATH", "base path of every address (default /app/)")
        .option("--public-url", "URL", "absolute URL of the base as the world sees it, for the video feed\n"
                                       "                              (default: from the request's Host)")
        .option("--smtp", "URL", "SMTP relay for outgoing mail, smtp://host:port or smtps://host:port;\n"
                                 "                              without one, mail stays queued for the admin")
        .option("--smtp-user", "USER", "relay login; the password is read from BRAMBLE_SMTP_PASSWORD")
        .option("--sender", "ADDR", "the server's own sender address (default bramble@localhost)")
        .option("--sender-name", "NAME", "display name of the sender (default \"Bramble a Fidget\")")
        .option("--smtp-retry", "SECONDS", "first pause before a failed delivery is tried again (default 30)")
        .option("--mail-limit", "N", "mails accepted from one client per hour (default 20)")
        .option("--vote-limit", "N", "votes accepted from one client per poll and minute (default 60; a class\n"
                                     "                              behind one address votes within it)")
        .option("--body-memory", "MB", "room for the request bodies in flight together; an upload past it gets\n"
                                       "                              503 (default 256)")
        .repeatable("--trusted-proxy", "ADDR", "a reverse proxy (address or network, e.g. 127.0.0.1 or 10.0.0.0/8)\n"
                                               "                              whose X-Forwarded-For names the client; repeatable")
        .option("--retain-days", "N", "sent mail and received pictures are deleted after N days, once a day;\n"
                                      "                              a queued mail never (default 90)")
        .option("--seed", "DIR", "documents to seed a new data folder with (default: the installed\n"
                                 "                              share/bramble-server/xml/, else the source tree's xml/)")
        .option("--static", "DIR", "static files (default: share/bramble-server/static/, else server/static/)")
        .option("--sample", "DIR", "sample videos for a new data folder (default: share/bramble-server/sample/,\n"
                                   "                              else server/sample/)")
        .option("--threads", "N", "request threads, each serving many connections (default: half the cores)")
        .option("--staff-port", "P", "serve the staff desk on this port (0: any free one); no desk without it")
        .option("--staff-host", "ADDR", "address the staff desk listens on (default 127.0.0.1)")
        .option("--show-mailbox", "ADDR", "the show's own address, as the app is built with; the desk lists the\n"
                                          "                              photos and messages sent to it (default post@bramble.example)")
        .flag("--quiet", "no log line per request");
    return p;
}

// Each open connection is a descriptor; thousands of clients may hold one at once.
void raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        // Raises the soft limit to the hard one, which needs no privilege: a soft limit of 1024
        // under a hard one of 4096 becomes 4096. If either call fails, the server carries on with
        // the limit it has.
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Gives the base a slash at both ends, then checks it: "app" becomes "/app/", and an empty text
// becomes "/", since the slash put in front also serves as the last one.
std::string normaliseBase(std::string base)
{
    if (base.empty() || base.front() != '/')
        base.insert(base.begin(), '/');
    if (base.back() != '/')
        base += '/';
    for (char c : base)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
              c == '-' || c == '.'))
            throw UsageError("--base holds only letters, digits, \"/\", \"_\", \"-\" and \".\"");
    // Runs after the slashes are added, so a leading dot is caught too: ".x" has become "/.x/".
    // This refuses "." and ".." segments and empty ones, while a dot inside a name, as in
    // "/v1.2/", passes.
    if (base.find("//") != std::string::npos || base.find("/.") != std::string::npos)
        throw UsageError("--base is a plain path such as /app/");
    return base;
}
} // namespace

// Returns 0 when the parser has printed its help, otherwise whatever serve() returns. Options not
// given keep the values ServeConfig starts with, or the fallback passed here.
int ServeCommand::run(const std::vector<std::string> &args)
{
    ArgParser p = parser();
    if (!p.parseOrPrintHelp(args))
        return 0;
    ServeConfig c;
    c.data = p.required("--data");
    c.port = p.integer("--port", 8080, 0, 65535);
    c.host = p.value("--host", c.host);
    c.base = normaliseBase(p.value("--base", c.base));
    c.publicUrl = p.value("--public-url");
    if (!c.publicUrl.empty()) {
        if (!c.publicUrl.starts_with("http://") && !c.publicUrl.starts_with("https://"))
            throw UsageError("--public-url is an http:// or https:// URL");
        if (c.publicUrl.back() != '/')
            c.publicUrl += '/';
    }
    c.smtpUrl = p.value("--smtp");
    if (!c.smtpUrl.empty() && !c.smtpUrl.starts_with("smtp://") && !c.smtpUrl.starts_with("smtps://"))
        throw UsageError("--smtp is an smtp:// or smtps:// URL");
    c.smtpUser = p.value("--smtp-user");
    // Taken from the environment alone, so the password does not appear among the process's
    // arguments. getenv gives null when the variable is unset, and the password then stays empty.
    if (const char *pw = std::getenv("BRAMBLE_SMTP_PASSWORD"))
        c.smtpPassword = pw;
    c.sender = p.value("--sender", c.sender);
    if (c.sender.find_first_of("<>\r\n\" ,;") != std::string::npos || c.sender.find('@') == std::string::npos)
        throw UsageError("--sender is a plain address such as shows@example.org");
    c.senderName = p.value("--sender-name", c.senderName);
    if (c.senderName.find_first_of("\r\n") != std::string::npos)
        throw UsageError("--sender-name is one line");
    c.smtpRetrySeconds = p.integer("--smtp-retry", 30, 1, 3600);
    c.mailLimit = p.integer("--mail-limit", 20, 1, 1000000);
    c.voteLimit = p.integer("--vote-limit", 60, 1, 100000000);
    c.bodyMemoryMb = p.integer("--body-memory", 256, 16, 65536);
    for (const auto &proxy : p.values("--trusted-proxy")) {
        // Parsed here only to reject a bad entry at start; the text itself is what goes into the
        // configuration.
        if (!ClientAddress::parseNetwork(proxy))
            throw UsageError("--trusted-proxy takes an IP address or network such as 10.0.0.0/8, not \"" + proxy + "\"");
        c.trustedProxies.push_back(proxy);
    }
    c.retainDays = p.integer("--retain-days", 90, 1, 36500);
    // Half the cores by default: the vote writer and the checkpointer need cores of their own
    // (measured: more request threads than that lowered the vote rate under load).
    c.threads = p.integer("--threads", static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 64u)),
                          2, 1024);
    c.seed = p.value("--seed", InstallLayout::seedDir().string());
    c.staticDir = p.value("--static", InstallLayout::staticDir().string());
    c.sample = p.value("--sample", InstallLayout::sampleDir().string());
    c.quiet = p.has("--quiet");
    // Without the option staffPort keeps its -1, which serve() reads as no desk; that is why
    // presence is tested and not the value, as 0 is a valid request for any free port.
    if (p.has("--staff-port")) {
        c.staffPort = p.integer("--staff-port", 0, 0, 65535);
        // Two zeros are allowed, since the system then picks a port for each. The app's default
        // counts as well: --staff-port 8080 without --port is refused.
        if (c.staffPort != 0 && c.staffPort == c.port)
            throw UsageError("--staff-port is a port of its own, not the app's --port");
    } else if (p.has("--staff-host")) {
        throw UsageError("--staff-host needs --staff-port");
    }
    c.staffHost = p.value("--staff-host", c.staffHost);
    c.showMailbox = p.value("--show-mailbox", c.showMailbox);
    if (!AddressRule::isValid(c.showMailbox))
        throw UsageError("--show-mailbox is an address the app accepts, such as post@bramble.example");
    return serve(c);
}

// Builds the parts, runs the app until it is stopped, and returns 0, or 1 when the folder is
// taken, a port cannot be bound or a server does not start. Both ports are bound before the
// retention, checkpoint and mail threads are started, so a port in use ends the command before any
// of them has begun work.
int ServeCommand::serve(const ServeConfig &config)
{
    // Before any thread starts, so that only the watcher takes SIGINT and SIGTERM.
    SignalWatcher::blockSignals();
    // Request bodies (uploads up to 2.6 MB) are single blocks: with a fixed threshold they are
    // mapped and unmapped on their own, so their memory goes back to the system when they are
    // done (glibc's sliding threshold would keep them in the heap's arenas for good).
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    DataFolder folder(config.data);
    folder.create();
    // Comes before the database is opened and anything is seeded, so a second server on the same
    // folder leaves without changing its content.
    if (!folder.lockForServing()) {
        std::cerr << "bramble-server: serve: another bramble-server is serving " << folder.root().string() << "\n";
        return 1;
    }
    Database db(folder.database());
    // Checkpoints run beside the requests, not inside a commit.
    Checkpointer checkpointer(folder.database());
    // Zero turns off SQLite's own checkpoints on this connection, which would otherwise run within
    // a commit once the write-ahead log had grown long enough. Moving the log back into the
    // database is then the checkpointer's work.
    db.session().exec("PRAGMA wal_autocheckpoint=0");
    checkpointer.watch(db);
    DocumentStore documents(folder.publish());
    PollStore polls(db);
    UploadStore uploads(db, folder.uploads());
    VideoStore videos(db, folder.media());
    const std::string domain = config.sender.substr(config.sender.find('@') + 1);
    MailQueue mail(db, domain.empty() ? "localhost" : domain);
    StaticFiles statics(config.staticDir);
    // Done before the port is bound, so the first request already finds the sample content.
    Seeder::seedIfNew(db, documents, polls, videos, {config.seed, config.sample});

    // Stays null without a relay. The app and the desk get the bare pointer, so both have to cope
    // with null, and the sender has to be declared before them to outlive them.
    std::unique_ptr<MailSender> sender;
    if (!config.smtpUrl.empty()) {
        MailSender::Config mc;
        mc.relayUrl = config.smtpUrl;
        mc.user = config.smtpUser;
        mc.password = config.smtpPassword;
        mc.sender = {config.sender, config.senderName};
        mc.retrySeconds = config.smtpRetrySeconds;
        sender = std::make_unique<MailSender>(mail, uploads, mc);
    } else {
        Log::line("Server", "no SMTP relay (--smtp): mail stays queued in the outbox");
    }

    VoteWriter votes(db, static_cast<std::size_t>(config.voteLimit));
    HealthCheck health(db, folder);
    HttpApp app(config, {folder, documents, polls, votes, uploads, mail, videos, statics, sender.get(), health});
    if (!app.bind()) {
        std::cerr << "bramble-server: serve: cannot listen on " << config.host << " port " << config.port << "\n";
        return 1;
    }
    std::unique_ptr<StaffDesk> desk;
    if (config.staffPort >= 0) {
        StaffDesk::Config dc;
        dc.host = config.staffHost;
        dc.port = config.staffPort;
        // Browsers return a Secure cookie only over https, so the mark is set only when the public
        // URL says https. Without --public-url it is off.
        dc.secureCookies = config.publicUrl.starts_with("https://");
        dc.showMailbox = config.showMailbox;
        dc.mailDomain = domain.empty() ? "localhost" : domain;
        dc.quiet = config.quiet;
        desk = std::make_unique<StaffDesk>(dc, folder, sender.get());
        if (!desk->bind()) {
            std::cerr << "bramble-server: serve: cannot listen on " << config.staffHost << " port " << config.staffPort
                      << " for the staff desk\n";
            return 1;
        }
    }
    // Declared after the app it refers to, so its thread is joined before the app is destroyed. A
    // signal makes app.run() below return.
    SignalWatcher watcher([&app](int) { app.stop(); });
    RetentionTimer retention(db, folder, config.retainDays);
    retention.start();
    checkpointer.start();
    if (sender)
        sender->start();
    Log::line("Server", "data folder " + folder.root().string());
    if (desk) {
        // Leaving here with threads running relies on destructors: those of the retention timer
        // and the signal watcher stop and join their threads.
        if (!desk->start()) {
            std::cerr << "bramble-server: serve: the staff desk did not start\n";
            return 1;
        }
        Log::line("Desk", "staff desk on " + desk->url());
        if (desk->memberCount() == 0)
            Log::line("Desk", "no members of staff yet: add one with bramble-server staff add NAME --data " +
                                  folder.root().string());
    }
    Log::line("Server", "listening on " + app.url());
    // Done before the app begins to serve, so the higher limit holds for its connections from the
    // start.
    raiseOpenFileLimit();
    // Blocks this thread for the server's whole life; false means that serving never began.
    const bool served = app.run();
    if (!served)
        std::cerr << "bramble-server: serve: the HTTP server did not start\n";
    if (desk) {
        desk->stop();
        // Destroyed here and not at the end of the function, so the desk is gone before the sender
        // it points to is stopped.
        desk.reset();
    }
    // The app's run has ended and the desk is gone by now, so the vote writer is stopped after its
    // source of votes. The checkpointer goes last because votes, mail and retention may all write
    // to the database until they have stopped.
    votes.stop();
    if (sender)
        sender->stop();
    retention.stop();
    checkpointer.stop();
    Log::line("Server", "stopped");
    return served ? 0 : 1;
}

} // namespace bramble
