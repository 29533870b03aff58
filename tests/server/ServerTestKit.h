#pragma once
// Helpers shared by the server's black-box suites: HTTP requests to a running TestContentServer
// (cpp-httplib's client, and raw requests for what a well-behaved client would never send),
// fixture files, JPEGs of an exact size, and a small SMTP sink on a loopback socket.
#include "SmtpSink.h"
#include "TestContentServer.h"

#include <httplib.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kit {

QString fixture(const QString &relative);
QByteArray readFile(const QString &path);

std::unique_ptr<httplib::Client> client(const TestContentServer &server);
// "/app/" + rest
std::string path(const std::string &rest);

struct RawReply {
    int status = 0;
    std::string headers;
    std::string body;
};
// Sends bytes as they are on a fresh connection and reads the reply to the end.
RawReply raw(const TestContentServer &server, const std::string &request);
RawReply rawGet(const TestContentServer &server, const std::string &target);

// A valid JPEG of exactly `size` bytes: the fixture picture with comment segments added.
std::string jpegOfSize(std::size_t size);

// multipart/form-data body with one file part.
std::string multipart(const std::string &boundary, const std::string &field, const std::string &fileName,
                      const std::string &data, const std::string &type = "image/jpeg");

// POST php/upload.php with one file part; returns the reply.
httplib::Result upload(httplib::Client &client, const std::string &data, const std::string &fileName = "bramble_1.jpg",
                       const std::string &field = "Filedata");
// The fileName of an upload reply ("fileName=..."), empty when none.
std::string fileNameOf(const std::string &replyBody);

std::string formEncode(const std::vector<std::pair<std::string, std::string>> &fields);
httplib::Result postForm(httplib::Client &client, const std::string &rest,
                         const std::vector<std::pair<std::string, std::string>> &fields);

std::string base64Decode(const std::string &text);

// The SMTP sink lives in tests/support, shared with the app's end-to-end suites.
using ::SmtpSink;

} // namespace kit
