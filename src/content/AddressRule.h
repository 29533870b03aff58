#pragma once

#include <QString>

// The test both mail senders (the message form and the photo send form) apply to an e-mail
// address before anything is sent. Letter case is ignored; the whole text must be: a letter;
// one or more of letters, digits, "_", "." or "-"; "@"; a letter, digit or "_"; one or more of
// the same set as before the "@"; "."; zero or more of that set; and two letters that end it.
// Letters are the 26 unaccented Latin ones, so the shortest acceptable address has 8 characters.
namespace AddressRule {
bool isValid(const QString &address);
}
