/*
 * Writes the complete text of a mail: header lines, an empty line, then the body in base64,
 * wrapped in a two-part multipart message when there is a picture. Values that may hold other than
 * plain ASCII pass through header, which folds them into encoded words. Addresses, message id and
 * attachment name go in as they are, so they must arrive without line breaks; MailForm::read
 * checks this for the fields of a request.
 */
#include "MailMessage.h"

#include "Files.h"
#include "TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace bramble {

namespace {
bool isPlainAscii(const std::string &value)
{
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    // A plain text holding "=?" could be taken for an encoded word by the reader, so it is encoded
    // as well.
    return value.find("=?") == std::string::npos;
}

// Turns a lone CR, a lone LF and the pair CR LF into one CRLF each: "a\nb\r\nc" becomes
// "a\r\nb\r\nc", without doubling the pair.
std::string withCrlf(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

const char *const footer = "\r\n\r\n-- \r\nAnfonwyd o ap Bramble a Fidget.\r\nSent from the Bramble a Fidget app.\r\n";
} // namespace

std::string MailMessage::header(const std::string &name, const std::string &value, const std::string &after)
{
    std::string line = name + ": ";
    // 900 bytes stay below the 998 characters RFC 5322 allows on a line; a longer plain value is
    // folded as encoded words instead.
    if (isPlainAscii(value) && value.size() <= 900)
        return line + value + (after.empty() ? "" : " " + after) + "\r\n";
    // RFC 2047: an encoded word is at most 75 characters and a line holding one at most 76.
    // "=?UTF-8?B?" and "?=" take 12, so a line has room for (76 - what precedes - 12) / 4 * 3
    // bytes of text, cut between characters; later lines start with one space.
    constexpr std::size_t maxLine = 76;
    std::size_t used = line.size();
    for (std::size_t pos = 0; pos < value.size();) {
        if (pos > 0) {
            line += "\r\n ";
            used = 1;
        }
        // For "Subject: " used is 9, so room is 55 / 4 * 3 = 39 bytes, which give 52 base64
        // characters and a line of 73. Later lines take 45 bytes. The name may have at most 58
        // characters, or no room is left and the loop cannot advance.
        const std::size_t room = (maxLine - used - 12) / 4 * 3;
        std::size_t end = std::min(value.size(), pos + room);
        // Steps back from UTF-8 continuation bytes (10xxxxxx), so each word holds whole
        // characters. At least one byte stays, which keeps the loop moving on malformed text.
        while (end < value.size() && end > pos + 1 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
            --end;
        const std::string word = "=?UTF-8?B?" + TextCodec::base64(value.substr(pos, end - pos)) + "?=";
        line += word;
        used += word.size();
        pos = end;
    }
    if (!after.empty())
        line += (used + 1 + after.size() > maxLine ? "\r\n " : " ") + after;
    return line + "\r\n";
}

std::string MailMessage::date(std::int64_t unixTime)
{
    const std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm utc{};
    // UTC matches the fixed +0000 below, and gmtime_r fills a local struct instead of one shared
    // between threads.
    gmtime_r(&t, &utc);
    static const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buf;
}

std::string MailMessage::build(const OutgoingMail &mail, const Sender &sender, const std::optional<std::string> &picture)
{
    std::string m;
    m += "Date: " + date(mail.created) + "\r\n";
    // A quote or backslash in the name would need escaping inside the quoted form, so such a name
    // takes the other way, through header.
    if (sender.name.empty())
        m += "From: <" + sender.address + ">\r\n";
    else if (isPlainAscii(sender.name) && sender.name.find_first_of("\"\\") == std::string::npos)
        m += "From: \"" + sender.name + "\" <" + sender.address + ">\r\n";
    else
        m += header("From", sender.name, "<" + sender.address + ">");
    m += "To: <" + mail.to + ">\r\n";
    m += "Reply-To: <" + mail.replyTo + ">\r\n";
    m += header("Subject", mail.subject);
    m += "Message-ID: " + mail.messageId + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "X-Mailer: bramble-server\r\n";
    m += header("X-Bramble-Include-Glimmet", mail.includeGlimmet);
    // The footer joins the body before encoding. In the multipart form a boundary follows this
    // text directly, so the wrapped base64 has to end with a line break.
    const std::string text = TextCodec::base64(withCrlf(mail.body) + footer, 76);
    if (!picture) {
        m += "Content-Type: text/plain; charset=UTF-8\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        m += text;
        return m;
    }
    // Base64 uses neither "-" nor "_", so this boundary cannot turn up inside either part. Its "="
    // is why the parameter must stand in quotes.
    const std::string boundary = "=_bramble_" + Files::randomHex(12);
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += text;
    m += "--" + boundary + "\r\n";
    m += "Content-Type: image/jpeg; name=\"" + mail.attachment + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment; filename=\"" + mail.attachment + "\"\r\n\r\n";
    m += TextCodec::base64(*picture, 76);
    m += "--" + boundary + "--\r\n";
    return m;
}

} // namespace bramble
