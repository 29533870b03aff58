/*
 * Looks up the mail form's fields by child name and gives each its byte limit.
 */
#include "MailLimits.h"

#include "Clip.h"
#include "TextField.h"

void MailLimits::limitFields(Clip *form)
{
    const std::pair<const char *, int> limits[] = {
        {"message_txt", MESSAGE_BYTES}, {"subject_txt", SUBJECT_BYTES}, {"from_txt", ADDRESS_BYTES}, {"to_txt", ADDRESS_BYTES}};
    for (const auto &[name, bytes] : limits) {
        // A child that is not a TextField casts to null and is skipped.
        if (auto *field = qobject_cast<TextField *>(form->childByName(QString::fromLatin1(name))))
            field->setMaxBytes(bytes);
    }
}
