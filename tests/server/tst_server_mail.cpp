// The mail script (Parts 4.5 and 5.2): checks, the outbox, the rate limit, and delivery to an
// SMTP relay (a sink on a loopback socket) that survives a restart.
#include "ServerTestKit.h"

#include <QtTest>

#include <chrono>

namespace {
using Fields = std::vector<std::pair<std::string, std::string>>;

// The attachment must be the name the server gave a stored upload, as uploadPicture returns it.
// The bare LF in the message is deliberate: deliveredToRelay expects it to reach the relay as
// CRLF.
Fields pictureMail(const std::string &attachment)
{
    return {{"to_email", "friend.one@example.com"}, {"from_email", "young.viewer@example.org"},
            {"message", "Look at my dog!\nShe has a hat."}, {"subject", "Photo from Bramble a Fidget"},
            {"attachment", attachment}, {"include_glimmet", "false"}};
}

// There is no attachment field at all here, which the outbox shows as "Picture:    -". to_email
// has to stay first, because missingFieldsRefused drops it by erasing the first element.
Fields messageForm()
{
    return {{"to_email", "show.mailbox@example.net"}, {"from_email", "young.viewer@example.org"},
            {"message", "Helo Bramble! Rydw i'n caru dy raglen."}, {"subject", "Neges i Bramble"},
            {"include_glimmet", "yes"}};
}

// Works on its own copy, so the caller's form is unchanged. The first field of that name gets the
// new value; a name not in the form is added at the end, so a form never ends up with the same key
// twice through this.
Fields with(Fields fields, const std::string &key, const std::string &value)
{
    for (auto &f : fields)
        if (f.first == key) {
            f.second = value;
            return fields;
        }
    fields.emplace_back(key, value);
    return fields;
}

// The value of a header of a received message (unfolded), empty when absent.
std::string header(const std::string &message, const std::string &name)
{
    // Cuts at the first blank line so that text in the body cannot pass for a header. Without a
    // blank line find gives npos and the whole message counts as head.
    const std::string head = message.substr(0, message.find("\r\n\r\n"));
    std::size_t pos = 0;
    while (pos < head.size()) {
        auto eol = head.find("\r\n", pos);
        if (eol == std::string::npos)
            eol = head.size();
        std::string line = head.substr(pos, eol - pos);
        pos = eol + 2;
        // Folded lines are joined with their leading blank kept: "Subject: a" followed by " b"
        // becomes "Subject: a b". After the last line pos lies beyond the head, so the size is
        // tested before the character is read.
        while (pos < head.size() && (head[pos] == ' ' || head[pos] == '\t')) {
            auto next = head.find("\r\n", pos);
            if (next == std::string::npos)
                next = head.size();
            line += head.substr(pos, next - pos);
            pos = next + 2;
        }
        // The colon is part of the comparison, so "To" does not match a longer name that begins
        // the same way; case has to match as well. The value starts after the colon and one space:
        // for "To: <a>" that is index 4.
        if (line.size() > name.size() && line.compare(0, name.size() + 1, name + ":") == 0)
            return line.substr(name.size() + 2);
    }
    return {};
}

// The decoded base64 bodies of the parts of a received message, in order.
std::vector<std::string> base64Parts(const std::string &message)
{
    std::vector<std::string> parts;
    std::size_t pos = 0;
    const std::string marker = "Content-Transfer-Encoding: base64\r\n";
    while ((pos = message.find(marker, pos)) != std::string::npos) {
        // The marker ends in CRLF itself, and the search starts at the marker, so the blank line
        // is found even when this is the part's last header.
        const auto start = message.find("\r\n\r\n", pos) + 4;
        // A dash is not in the base64 alphabet, so CRLF and two dashes can only be the next
        // boundary line. A mail that is one single part has none, and its body then runs to the
        // end of the message.
        auto end = message.find("\r\n--", start);
        if (end == std::string::npos)
            end = message.size();
        parts.push_back(kit::base64Decode(message.substr(start, end - start)));
        pos = end;
    }
    return parts;
}
} // namespace

// Qt Test runs the slots in the order they are declared, and those that use the shared server add
// to one outbox and one log. That order matters: the last slot looks for log lines which the first
// mail and the refusals left behind. Tests that need other options or a restart start a server of
// their own.
class TestMail : public QObject {
    Q_OBJECT
    std::unique_ptr<TestContentServer> server;

    // Gives the stored name taken from the reply, or an empty string when the upload failed.
    // QVERIFY cannot be used in a function that returns a value, so checking for empty is left to
    // the caller.
    std::string uploadPicture(TestContentServer &s)
    {
        auto c = kit::client(s);
        auto r = kit::upload(*c, kit::readFile(kit::fixture("media/tiny.jpg")).toStdString());
        return r && r->status == 200 ? kit::fileNameOf(r->body) : std::string();
    }
    // Reads through the admin command rather than the running server, so it also works after the
    // server has been killed, as queuedMailSurvivesRestart needs.
    QString outbox(TestContentServer &s)
    {
        QString out;
        s.runAdmin({"outbox", "list"}, &out);
        return out;
    }
    // Counts line ends, which relies on the list printing one line for each mail: three mails give
    // 3. The notice for an empty outbox is a line too and would otherwise be counted as a mail.
    int outboxCount(TestContentServer &s)
    {
        const QString out = outbox(s);
        return out.contains("The outbox is empty") ? 0 : int(out.count(QLatin1Char('\n')));
    }
    // Without a reply the status is 0 and the text is neither "0" nor "1", so a lost connection
    // cannot be mistaken for an accepted or a refused mail.
    std::string send(TestContentServer &s, const Fields &fields, int *status = nullptr)
    {
        auto c = kit::client(s);
        auto r = kit::postForm(*c, "php/send.php", fields);
        if (status)
            *status = r ? r->status : 0;
        return r ? r->body : std::string("(no reply)");
    }

private slots:
    void initTestCase()
    {
        // The limit is far above what these tests send, so the rate limit does not get in the way
        // of the other checks. With no relay given, accepted mails stay queued and can be
        // inspected.
        server = std::make_unique<TestContentServer>(kit::fixture("xml"), QStringList{"--mail-limit", "1000"});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
    }
    void cleanupTestCase() { QVERIFY(server->stop()); }

    // Has to be the first test that queues a mail on the shared server: logHoldsNoAddressesOrTexts
    // expects mail #1 to be the one with a picture.
    void pictureMailQueued()
    {
        const std::string picture = uploadPicture(*server);
        QVERIFY(!picture.empty());
        int status = 0;
        QCOMPARE(send(*server, pictureMail(picture), &status), std::string("1"));
        QCOMPARE(status, 200);
        const QString out = outbox(*server);
        QVERIFY2(out.contains("queued"), qPrintable(out));
        QVERIFY2(out.contains("to friend.one@example.com  reply-to young.viewer@example.org"), qPrintable(out));
        QVERIFY2(out.contains("picture " + QString::fromStdString(picture)), qPrintable(out));
        QVERIFY2(out.contains("glimmet false"), qPrintable(out));
    }

    void messageFormQueued()
    {
        QCOMPARE(send(*server, messageForm()), std::string("1"));
        QString out;
        // The number of mails doubles as the number of the newest one. This holds while mails are
        // numbered from 1 and none leaves the outbox: after pictureMailQueued this mail is the
        // second, so number 2 is shown.
        QVERIFY(server->runAdmin({"outbox", "show", QString::number(outboxCount(*server))}, &out));
        QVERIFY2(out.contains("Glimmet:    yes"), qPrintable(out));
        QVERIFY2(out.contains("Picture:    -"), qPrintable(out));
        QVERIFY2(out.contains("Rydw i'n caru dy raglen."), qPrintable(out));
    }

    // A mail may go out without any text; neither an empty message nor a single space is a reason
    // to refuse it.
    void emptyMessageAccepted()
    {
        QCOMPARE(send(*server, with(messageForm(), "message", "")), std::string("1"));
        QCOMPARE(send(*server, with(messageForm(), "message", " ")), std::string("1"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Five fields times three kinds of line break give 15 rows. A line break inside a header
        // value would let the sender begin a header of their own, such as Bcc, and CR or LF alone
        // is enough for some mail software.
        for (const char *field : {"to_email", "from_email", "subject", "attachment", "include_glimmet"}) {
            for (auto [what, bad] : {std::pair{"LF", "\nBcc: victim@example.com"}, std::pair{"CR", "\rBcc: victim@example.com"},
                                     std::pair{"CRLF", "\r\nBcc: victim@example.com"}}) {
                // The part before the line break is acceptable for an address field, so the
                // refusal does not come from a malformed address.
                const std::string base = std::string(field).ends_with("email") ? "kid.name@example.com" : "Photo";
                QTest::addRow("%s in %s", what, field) << field << QString::fromStdString(base + bad);
            }
        }
        QTest::newRow("to: seven characters") << "to_email" << "a@bc.de";
        QTest::newRow("to: starts with a digit") << "to_email" << "1friend@example.com";
        QTest::newRow("to: plus") << "to_email" << "friend+x@example.com";
        QTest::newRow("to: one character before @") << "to_email" << "f@example.com";
        QTest::newRow("to: ends with a digit") << "to_email" << "friend@example.c0";
        // One mail goes to one recipient; a comma must not turn the field into a list.
        QTest::newRow("to: two addresses") << "to_email" << "friend@example.com,other@example.com";
        QTest::newRow("to: empty") << "to_email" << "";
        QTest::newRow("from: not an address") << "from_email" << "nobody";
        QTest::newRow("from: display name") << "from_email" << "Kid <kid@example.com>";
        // The three attachment rows differ in kind: a name shaped like a stored upload with no
        // file behind it, a path leading out of the folder, and a name as a client would choose
        // it.
        QTest::newRow("attachment names no upload") << "attachment" << "photo_20240101_0000000000000000.jpg";
        QTest::newRow("attachment traversal") << "attachment" << "../bramble.db";
        QTest::newRow("attachment client name") << "attachment" << "bramble_1703325600000.jpg";
        // The length is given because the text would otherwise end at the NUL and arrive as plain
        // "Photo". The seven characters are "Photo", the NUL and "x".
        QTest::newRow("subject NUL") << "subject" << QString::fromLatin1("Photo\0x", 7);
        // C1 control characters: U+0085 is a line break to some mail readers.
        QTest::newRow("subject NEL (U+0085)") << "subject" << QString::fromUtf8("Photo\u0085Bcc: victim@example.com");
        QTest::newRow("include_glimmet CSI (U+009B)") << "include_glimmet" << QString::fromUtf8("yes\u009B");
        // The message is refused for this character although it may hold an ordinary LF, as in
        // pictureMail.
        QTest::newRow("message NEL (U+0085)") << "message" << QString::fromUtf8("Helo\u0085Bramble");
        QTest::newRow("subject too long") << "subject" << QString(400, QLatin1Char('s'));
        QTest::newRow("message too long") << "message" << QString(20001, QLatin1Char('m'));
    }
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        // Earlier tests and rows have already filled the outbox, so a refusal is shown by an
        // unchanged count, not by an empty list.
        const int before = outboxCount(*server);
        const std::string picture = uploadPicture(*server);
        int status = 0;
        // The mail is complete and its picture really uploaded, so the one replaced field is the
        // only thing that can be wrong. Refusal shows in three places: the body "0", the status
        // 400, and nothing added to the outbox.
        QCOMPARE(send(*server, with(pictureMail(picture), field.toStdString(), value.toStdString()), &status),
                 std::string("0"));
        QCOMPARE(status, 400);
        QCOMPARE(outboxCount(*server), before);
    }

    void missingFieldsRefused()
    {
        Fields noTo = messageForm();
        // Removes to_email, the first field of the form.
        noTo.erase(noTo.begin());
        QCOMPARE(send(*server, noTo), std::string("0"));
        auto c = kit::client(*server);
        // The percent sign is not followed by two hex digits, so the form cannot be decoded. It is
        // posted as raw text because postForm takes fields, not an encoded body.
        auto r = c->Post(kit::path("php/send.php").c_str(), "to_email=%ZZ", "application/x-www-form-urlencoded");
        QCOMPARE(r->body, std::string("0"));
        // A form of 70,008 bytes, the field name included, is answered in the same way as a bad
        // field.
        auto big = c->Post(kit::path("php/send.php").c_str(), "message=" + std::string(70000, 'a'),
                           "application/x-www-form-urlencoded");
        QCOMPARE(big->body, std::string("0"));
    }

    void rateLimit()
    {
        // A server of its own, so that no mail of another test counts towards the three.
        TestContentServer limited(kit::fixture("xml"), {"--mail-limit", "3"});
        QVERIFY2(limited.start(), qPrintable(limited.errorString()));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(send(limited, messageForm()), std::string("1"));
        int status = 0;
        // The fourth mail is answered with the "0" of any refusal, and only the status tells the
        // two apart: 429 here, 400 for a bad field. The outbox must still hold three.
        QCOMPARE(send(limited, messageForm(), &status), std::string("0"));
        QCOMPARE(status, 429);
        QCOMPARE(outboxCount(limited), 3);
        QVERIFY(limited.log().contains("mails in the last hour"));
    }

    void deliveredToRelay()
    {
        // Declared before the server so that it is destroyed after it: the relay is there for as
        // long as the server may connect.
        kit::SmtpSink sink;
        TestContentServer s(kit::fixture("xml"),
                            {"--smtp", QString::fromStdString(sink.url()), "--sender", "shows@bramble.example",
                             "--smtp-retry", "1"});
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        const std::string picture = uploadPicture(s);
        // The Welsh letters force the subject into an encoded word, which the check of the Subject
        // header below relies on.
        QCOMPARE(send(s, with(pictureMail(picture), "subject", "Llun o Bramble a Fidget: ŵ ŷ")), std::string("1"));
        QVERIFY2(sink.waitFor(1, 15000), qPrintable(s.log()));
        const auto m = sink.messages().at(0);
        QCOMPARE(m.from, std::string("<shows@bramble.example>")); // the server's own sender
        QCOMPARE(m.recipients, (std::vector<std::string>{"<friend.one@example.com>"}));
        QVERIFY2(header(m.data, "From").find("<shows@bramble.example>") != std::string::npos, m.data.c_str());
        QCOMPARE(header(m.data, "Reply-To"), std::string("<young.viewer@example.org>")); // the user, not the sender
        QCOMPARE(header(m.data, "To"), std::string("<friend.one@example.com>"));
        QVERIFY(header(m.data, "Subject").starts_with("=?UTF-8?B?"));
        // The first place the user's address appears must be inside the angle brackets, one
        // character after the "<". With "<" at 200 the bare address has to be found at 201; an
        // earlier mention without brackets would fail, and so would a mail without the address.
        QVERIFY(m.data.find("young.viewer@example.org") == m.data.find("<young.viewer@example.org>") + 1);
        const auto parts = base64Parts(m.data);
        // Both the text and the picture travel as base64, the text first.
        QCOMPARE(parts.size(), std::size_t(2));
        // The LF typed in the form has become CRLF, the line end mail uses. Only the start is
        // compared, so text after the message does not matter.
        QVERIFY(parts[0].starts_with("Look at my dog!\r\nShe has a hat."));
        QCOMPARE(QByteArray::fromStdString(parts[1]), kit::readFile(kit::fixture("media/tiny.jpg")));
        QVERIFY(m.data.find("filename=\"" + picture + "\"") != std::string::npos);
        // Marked sent, and sent once.
        QTRY_VERIFY_WITH_TIMEOUT(outbox(s).contains("  sent  "), 5000);
        // Longer than the retry interval of one second, so a mail sent twice would have reached
        // the sink by now.
        QTest::qWait(1500);
        QCOMPARE(sink.messages().size(), std::size_t(1));
        // The message form's mail goes out too, without a picture.
        QCOMPARE(send(s, messageForm()), std::string("1"));
        QVERIFY(sink.waitFor(2, 15000));
        const auto text = sink.messages().at(1);
        // Without a picture there is only one body, so the mail is not wrapped in a multipart.
        QVERIFY(text.data.find("multipart") == std::string::npos);
        QCOMPARE(header(text.data, "X-Bramble-Include-Glimmet"), std::string("yes"));
        QVERIFY(s.stop());
    }

    void retriedAfterRelayFailure()
    {
        kit::SmtpSink sink(1); // the first attempt gets "451 try again later"
        TestContentServer s(kit::fixture("xml"), {"--smtp", QString::fromStdString(sink.url()), "--smtp-retry", "1"});
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        QCOMPARE(send(s, messageForm()), std::string("1"));
        // The sink counts only mails it accepted here, so this waits for the second attempt; the
        // refused one is checked separately just below.
        QVERIFY2(sink.waitFor(1, 20000), qPrintable(s.log()));
        QCOMPARE(sink.refused(), 1);
        // Polled, because the server writes down the outcome after the sink already has the mail.
        QTRY_VERIFY_WITH_TIMEOUT(outbox(s).contains("attempts 2"), 5000);
        QVERIFY(s.log().contains("retry in 1 s"));
    }

    void queuedMailSurvivesRestart()
    {
        // Queued without a relay, the server killed, started again with a relay: sent once.
        TestContentServer s(kit::fixture("xml"));
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        const std::string picture = uploadPicture(s);
        QCOMPARE(send(s, pictureMail(picture)), std::string("1"));
        QCOMPARE(send(s, messageForm()), std::string("1"));
        s.kill(); // SIGKILL, no chance to tidy up
        // The server is down at this point, so the mails are read from what it had stored before
        // it was killed.
        QVERIFY(outbox(s).contains("queued"));

        kit::SmtpSink sink;
        // Takes effect at the next start; the same object is started again, so the queued mails
        // and the uploaded picture are still there.
        s.setExtraArguments({"--smtp", QString::fromStdString(sink.url()), "--smtp-retry", "1"});
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        QVERIFY2(sink.waitFor(2, 15000), qPrintable(s.log()));
        // Expects the mails in the order they were queued, so the one with the picture comes
        // first. The picture is compared byte for byte to show that the upload survived the kill
        // too.
        const auto parts = base64Parts(sink.messages().at(0).data);
        QCOMPARE(parts.size(), std::size_t(2));
        QCOMPARE(QByteArray::fromStdString(parts[1]), kit::readFile(kit::fixture("media/tiny.jpg")));
        QTRY_COMPARE_WITH_TIMEOUT(int(outbox(s).count("  sent  ")), 2, 5000);
        QVERIFY(s.stop());

        // Another restart sends nothing again.
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        // The relay options are still set, so a mail wrongly taken up again would arrive at the
        // same sink within this time.
        QTest::qWait(2500);
        QCOMPARE(sink.messages().size(), std::size_t(2));
        QVERIFY(s.stop());
    }

    // Must stay the last slot and needs the others to have run: it searches what the whole run
    // logged, and the two lines it expects come from pictureMailQueued and refusals. Run alone it
    // would fail.
    void logHoldsNoAddressesOrTexts()
    {
        const QString log = server->log();
        QVERIFY(!log.isEmpty());
        // These pieces appear in the addresses and messages sent above, refused ones included, so
        // a single one in the log means that user data got in.
        for (const char *secret : {"@example.com", "@example.org", "@example.net", "Look at my dog", "caru dy raglen",
                                   "victim"})
            QVERIFY2(!log.contains(QLatin1String(secret)), secret);
        QVERIFY(log.contains("[ Mail ] queued mail #1 with a picture"));
        QVERIFY(log.contains("[ Mail ] refused: to_email holds CR or LF"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestMail)
#include "tst_server_mail.moc"
