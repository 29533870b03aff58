// The head of an outgoing mail: every header plain ASCII, texts that are not in RFC 2047 encoded
// words on lines of at most 76 characters, each decoding back to the text given.
#include "MailMessage.h"

#include <QtTest>

namespace {
// fromBase64 skips characters that are not base64 instead of failing, so a damaged word only shows
// when the decoded text is compared.
std::string decodeBase64(const std::string &text)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString();
}

// The value of one header, unfolded, its encoded words decoded (the space between two encoded
// words is not part of the text); its raw lines in `lines`.
std::string headerValue(const std::string &head, const std::string &name, std::vector<std::string> &lines)
{
    std::string unfolded;
    bool inside = false;
    std::size_t pos = 0;
    while (pos < head.size()) {
        // The last line of the head has no CRLF after it; find then gives npos and the minimum
        // makes it the end of the head.
        const auto eol = std::min(head.find("\r\n", pos), head.size());
        const std::string line = head.substr(pos, eol - pos);
        pos = eol + 2;
        // A line that starts with a space belongs to the header above it, so `inside` keeps its
        // value; any other line starts a new header and decides afresh.
        const bool continuation = !line.empty() && line.front() == ' ';
        if (!continuation)
            inside = line.starts_with(name + ": ");
        if (!inside)
            continue;
        lines.push_back(line);
        unfolded += continuation ? line : line.substr(name.size() + 2);
    }
    std::string value;
    bool afterWord = false;
    for (std::size_t at = 0; at < unfolded.size();) {
        // The opening "=?UTF-8?B?" is 10 characters long. Base64 holds no question mark, so the
        // next "?=" after it ends the word.
        if (unfolded.compare(at, 10, "=?UTF-8?B?") == 0) {
            const auto end = unfolded.find("?=", at + 10);
            if (afterWord)
                while (!value.empty() && value.back() == ' ')
                    value.pop_back();
            value += decodeBase64(unfolded.substr(at + 10, end - at - 10));
            at = end + 2;
            afterWord = true;
        } else {
            // Stays true only while spaces follow a word. In "word word" the space is then dropped
            // when the second word begins, while in "word <address>" it is kept because no word
            // follows.
            afterWord = afterWord && unfolded[at] == ' ';
            value += unfolded[at++];
        }
    }
    return value;
}
} // namespace

class TestMailMessage : public QObject {
    Q_OBJECT
private slots:
    void encodedHeaders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one Welsh letter") << QString::fromUtf8("ŵ");
        QTest::newRow("a short Welsh subject") << QString::fromUtf8("Llun o Bramble a Fidget: ŵ ŷ");
        // 300 bytes make 400 base64 characters, too many for one word, so this text has to be
        // split and joined again correctly.
        QTest::newRow("300 bytes of two-byte letters") << QString::fromUtf8("ŵ").repeated(150);
        QTest::newRow("four-byte characters") << QString::fromUtf8("🐶").repeated(60);
        // One group is 1 + 2 + 4 + 3 = 10 bytes, so the places where the text may be split fall
        // differently from group to group.
        QTest::newRow("mixed widths") << QString::fromUtf8("aŵ🐶€").repeated(25);
        // Plain ASCII, but sent as it is a reader would decode it into another text. It must be
        // encoded once more to come back unchanged.
        QTest::newRow("looks encoded") << "=?UTF-8?B?aGk=?=";
    }
    void encodedHeaders()
    {
        QFETCH(QString, text);
        const std::string value = text.toStdString();
        bramble::OutgoingMail mail;
        mail.created = 1700000000;
        mail.messageId = "<1@bramble.example>";
        mail.to = "friend.one@example.com";
        mail.replyTo = "young.viewer@example.org";
        mail.subject = value;
        mail.includeGlimmet = value;
        // The same text goes into the subject, the glimmet header and the sender's display name,
        // so one build tests three headers. No picture is given, as only the head matters.
        const std::string message =
            bramble::MailMessage::build(mail, {"shows@bramble.example", value}, std::nullopt);
        const std::string head = message.substr(0, message.find("\r\n\r\n"));
        for (unsigned char c : head)
            QVERIFY2((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n', "a byte outside ASCII in the head");
        for (const char *name : {"Subject", "X-Bramble-Include-Glimmet", "From"}) {
            std::vector<std::string> lines;
            std::string decoded = headerValue(head, name, lines);
            // The address follows the display name outside the encoded words. It is checked and
            // cut off, which leaves the name to compare with the text.
            if (std::string(name) == "From") {
                QVERIFY2(decoded.ends_with(" <shows@bramble.example>"), decoded.c_str());
                decoded.resize(decoded.size() - std::strlen(" <shows@bramble.example>"));
            }
            QCOMPARE(decoded, value);
            for (const auto &line : lines) {
                // The size includes the header name on the first line and the leading space on
                // later ones, but not the CRLF.
                QVERIFY2(line.size() <= 76, qPrintable(QString::fromStdString(line) + " is " +
                                                       QString::number(line.size()) + " characters"));
                // A line may hold several words, so the search goes on behind each. Of the 75
                // characters 12 are the frame, which leaves 63: at most 60 of base64 in whole
                // groups of four, or 45 bytes of text.
                for (std::size_t at = line.find("=?UTF-8?B?"); at != std::string::npos;) {
                    const auto end = line.find("?=", at + 10) + 2;
                    QVERIFY2(end - at <= 75, "an encoded word longer than 75");
                    at = line.find("=?UTF-8?B?", end);
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestMailMessage)
#include "tst_server_mail_message.moc"
