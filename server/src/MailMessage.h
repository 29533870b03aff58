#pragma once
#include "MailQueue.h"

#include <optional>
#include <string>

namespace bramble {

// Writes one outgoing mail as an RFC 5322 message: From is the server's own sender, Reply-To
// the user's address; the text is UTF-8 in base64; a picture goes along as image/jpeg.
class MailMessage {
public:
    struct Sender {
        std::string address;
        std::string name; // display name, may be empty
    };
    static std::string build(const OutgoingMail &mail, const Sender &sender,
                             const std::optional<std::string> &picture);
    // One header line "Name: value" (with CRLF). A value that is not plain ASCII becomes RFC 2047
    // encoded words folded so that no line passes 76 characters; `after` (an address) follows
    // the value as it is.
    static std::string header(const std::string &name, const std::string &value, const std::string &after = {});
    // The mail date in RFC 5322 form.
    static std::string date(std::int64_t unixTime);
};

} // namespace bramble
