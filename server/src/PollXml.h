#pragma once
#include "PollStore.h"

#include <string>

namespace bramble {

// The poll's two documents in the form the app reads, modelled on an online form
// service's export: wufoo_data.php and wufoo_answers.php.
class PollXml {
public:
    // <Fields>: a placeholder Field, then the Welsh and the English Field, each with Title and
    // Choices/Choice/Label.
    static std::string questionDocument(const Poll &poll);
    // The answers document is written in pieces: head, one entry per vote, tail.
    static std::string answersHead();
    static std::string answersEntry(const std::string &welshLabel);
    static std::string answersTail();
    static std::string emptyAnswers();
};

} // namespace bramble
