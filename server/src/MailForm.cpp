/*
 * Turns the fields of a mail request into an OutgoingMail, or into a refusal text at the first
 * check that fails. The checks run from the required addresses through the header texts and the
 * address rule to the message and the upload. Nothing is stored here: id, creation time and
 * message id keep their defaults, which MailQueue::enqueue deals with.
 */
#include "MailForm.h"

#include "AddressRule.h"
#include "TextCodec.h"
#include "UploadStore.h"

#include <tuple>

namespace bramble {

namespace {
const std::string *field(const std::map<std::string, std::string> &fields, const char *name)
{
    const auto it = fields.find(name);
    return it == fields.end() ? nullptr : &it->second;
}

// A text that goes into a mail header: one line of UTF-8 without control characters.
std::string headerProblem(const std::string &value, const char *name, std::size_t max)
{
    if (TextCodec::hasLineBreak(value))
        return std::string(name) + " holds CR or LF";
    if (TextCodec::hasControl(value))
        return std::string(name) + " holds a control character";
    if (!TextCodec::isValidUtf8(value))
        return std::string(name) + " is not UTF-8";
    // The limit counts bytes, not characters: a subject of 300 bytes holds only 150 two-byte
    // letters.
    if (value.size() > max)
        return std::string(name) + " is too long";
    return {};
}
} // namespace

MailForm::Result MailForm::read(const std::map<std::string, std::string> &fields, UploadStore &uploads)
{
    Result r;
    const std::string empty;
    const auto *to = field(fields, "to_email");
    const auto *from = field(fields, "from_email");
    if (!to || !from) {
        r.refusal = "to_email or from_email missing";
        return r;
    }
    const auto *subject = field(fields, "subject");
    const auto *message = field(fields, "message");
    const auto *attachment = field(fields, "attachment");
    const auto *glimmet = field(fields, "include_glimmet");
    // An absent optional field points at the local empty string, so the checks below can
    // dereference every pointer.
    if (!subject)
        subject = &empty;
    if (!message)
        message = &empty;
    if (!attachment)
        attachment = &empty;
    if (!glimmet)
        glimmet = &empty;

    // The attachment name and include_glimmet are checked like the addresses because
    // MailMessage::build writes them into header lines too, where a line break would start a new
    // header.
    for (auto [value, name, max] : {std::tuple{to, "to_email", std::size_t(254)},
                                    std::tuple{from, "from_email", std::size_t(254)},
                                    std::tuple{subject, "subject", maxSubject},
                                    std::tuple{attachment, "attachment", std::size_t(100)},
                                    std::tuple{glimmet, "include_glimmet", std::size_t(16)}}) {
        if (auto why = headerProblem(*value, name, max); !why.empty()) {
            r.refusal = why;
            return r;
        }
    }
    if (!AddressRule::isValid(*to)) {
        r.refusal = "to_email fails the address rule";
        return r;
    }
    if (!AddressRule::isValid(*from)) {
        r.refusal = "from_email fails the address rule";
        return r;
    }
    if (message->size() > maxMessage) {
        r.refusal = "message is too long";
        return r;
    }
    if (!TextCodec::isValidUtf8(*message)) {
        r.refusal = "message is not UTF-8";
        return r;
    }
    // Tab, CR and LF are the only control characters a message may hold. The cast matters where
    // char is signed: UTF-8 bytes from 0x80 up would be negative and count as below 0x20.
    bool control = TextCodec::hasC1Control(*message);
    for (char ch : *message) {
        const auto c = static_cast<unsigned char>(ch);
        control = control || (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
    }
    if (control) {
        r.refusal = "message holds a control character";
        return r;
    }
    // This holds only for the moment of the request; MailSender::deliver reads the file later and
    // gives the mail up if it has gone by then.
    if (!attachment->empty() && !uploads.exists(*attachment)) {
        r.refusal = "attachment names no upload";
        return r;
    }
    r.accepted = true;
    r.mail.to = *to;
    r.mail.replyTo = *from;
    r.mail.subject = *subject;
    r.mail.body = *message;
    r.mail.attachment = *attachment;
    r.mail.includeGlimmet = *glimmet;
    return r;
}

} // namespace bramble
