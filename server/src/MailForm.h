#pragma once
#include "MailQueue.h"

#include <map>
#include <string>

namespace bramble {

class UploadStore;

// Checks the fields of a php/send.php request (Parts 4.5 and 5.2) and turns them into a mail.
class MailForm {
public:
    static constexpr std::size_t maxSubject = 300;
    static constexpr std::size_t maxMessage = 20000;

    struct Result {
        bool accepted = false;
        std::string refusal; // why not, for the log: never holds the texts themselves
        OutgoingMail mail;
    };
    static Result read(const std::map<std::string, std::string> &fields, UploadStore &uploads);
};

} // namespace bramble
