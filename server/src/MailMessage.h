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
    // An RFC 2047 encoded header value when it is not plain ASCII; folded to short lines.
    static std::string encodeHeader(const std::string &value);
    // The mail date in RFC 5322 form.
    static std::string date(std::int64_t unixTime);
};

} // namespace bramble
