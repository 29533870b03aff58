#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace bramble {

// What `serve` was told on its command line.
struct ServeConfig {
    std::string host = "127.0.0.1";
    int port = 8080; // 0: any free port
    std::string base = "/app/";
    std::string publicUrl; // absolute base for the URLs in the video feed; from Host when empty
    std::filesystem::path data;
    std::filesystem::path seed;       // documents seeded into a new data folder
    std::filesystem::path staticDir;  // static files (the player page)
    std::filesystem::path sample;     // sample videos seeded into a new data folder
    std::string smtpUrl;              // no relay: mail stays queued
    std::string smtpUser;             // password from BRAMBLE_SMTP_PASSWORD
    std::string smtpPassword;
    std::string sender = "bramble@localhost";
    std::string senderName = "Bramble a Fidget";
    int smtpRetrySeconds = 30;
    int mailLimit = 20;     // accepted mails per client and hour
    int voteLimit = 60;     // accepted votes per client, poll and minute
    int bodyMemoryMb = 256; // the room of every request body in flight together
    std::vector<std::string> trustedProxies; // addresses or networks whose X-Forwarded-For is read
    int retainDays = 90;    // mail rows and pictures older than this are deleted, once a day
    int threads = 4;        // request threads, each serving many connections
    bool quiet = false;     // no line per request
    int staffPort = -1;     // the staff desk's port; -1: no desk, 0: any free port
    std::string staffHost = "127.0.0.1";
    std::string showMailbox = "post@bramble.example"; // where the app sends mail for the show
};

} // namespace bramble
