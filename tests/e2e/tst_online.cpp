#include "AppSession.h"
#include "SmtpSink.h"
#include "TestContentServer.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// A step through the channel that must succeed.
#define ASK(app, request)                                                                          \
    do {                                                                                           \
        const QJsonObject reply_ = (app).send(request);                                            \
        QVERIFY2(reply_.value("ok").toBool(), qPrintable(AppSession::text(reply_)));               \
    } while (false)

// Menu buttons pop up after a random delay: tap once they have arrived.
#define TAP_WHEN_READY(app, path)                                                                  \
    do {                                                                                           \
        const QJsonObject reply_ = (app).tapWhenReady(path);                                       \
        QVERIFY2(reply_.value("ok").toBool(), qPrintable(AppSession::text(reply_)));               \
    } while (false)

QJsonObject tap(const QString &path)
{
    return {{"cmd", "tap"}, {"path", path}};
}
QJsonObject waitFor(const QString &name, int ms = 20000)
{
    return {{"cmd", "wait"}, {"name", name}, {"timeout_ms", ms}};
}
// The first visible node of that name, as the channel describes it.
QJsonObject node(AppSession &app, const QString &name)
{
    const QJsonArray nodes = app.send({{"cmd", "find"}, {"name", name}}).value("nodes").toArray();
    return nodes.isEmpty() ? QJsonObject() : nodes.first().toObject();
}

// Taps the first visible node of that name, wherever it is in the tree.
QJsonObject tapNamed(AppSession &app, const QString &name)
{
    const QString path = node(app, name).value("path").toString();
    return tap(path.isEmpty() ? name : path);
}

int serverCount(const TestContentServer &server, int answer)
{
    QString output;
    if (!server.runAdmin({QStringLiteral("poll"), QStringLiteral("results")}, &output))
        return -1;
    const QRegularExpression line(QStringLiteral("^  %1\\. .*: (\\d+)$").arg(answer), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// The online features played through the real app against the content server.
class TestOnline : public QObject
{
    Q_OBJECT
private slots:
    void votingInEnglishCountsUnderTheWelshLabel()
    {
        AppSession::Options options;
        options.language = QStringLiteral("en");
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.server().setPoll({"Pa liw yw dy gi?", "Brown", "Du a gwyn", "Euraidd"},
                                      {"What colour is your dog?", "Brown", "Black and white", "Golden"}),
                 "poll set");
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("poll_button"));
        TAP_WHEN_READY(app, node(app, "poll_button").value("path").toString());
        QVERIFY2(app.waitForScreen("PollScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("answer2MC"));
        QCOMPARE(node(app, "question_lbl").value("text").toString(), QStringLiteral("What colour is your dog?"));
        ASK(app, tapNamed(app, "answer2MC"));
        ASK(app, tap("PollScreen/PollSubmitBtn"));
        ASK(app, waitFor("answer2Bar"));
        QVERIFY(QTest::qWaitFor([&] { return serverCount(app.server(), 2) == 1; }, 10000));
        QCOMPARE(serverCount(app.server(), 1), 0);
        QCOMPARE(serverCount(app.server(), 3), 0);
    }

    void aMessageReachesTheMailboxWithTheSenderAsReplyTo()
    {
        SmtpSink sink;
        AppSession::Options options;
        options.serverArguments = {QStringLiteral("--smtp"), QString::fromStdString(sink.url()), QStringLiteral("--sender"),
                                   QStringLiteral("app@bramble.example")};
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("send_button"));
        TAP_WHEN_READY(app, node(app, "send_button").value("path").toString());
        QVERIFY2(app.waitForScreen("SendScreen"), qPrintable(app.errorString()));
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", "SendScreen/SendScreenMC/message_txt"}, {"text", "Woof! Hello Bramble"}}));
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", "SendScreen/SendScreenMC/from_txt"}, {"text", "young.viewer@example.org"}}));
        ASK(app, tap("SendScreen/SendButton"));
        QVERIFY2(app.answerGate(), qPrintable(app.errorString()));
        ASK(app, waitFor("send_confirm"));
        ASK(app, waitFor("GenericMessage"));
        QVERIFY2(sink.waitFor(1, 20000), qPrintable(app.server().log()));
        const SmtpSink::Message mail = sink.messages().front();
        const QString data = QString::fromStdString(mail.data);
        QVERIFY2(data.contains(QStringLiteral("Reply-To: <young.viewer@example.org>")), qPrintable(data));
        QVERIFY2(!data.contains(QStringLiteral("From: <young.viewer")), qPrintable(data));
        const qsizetype bodyStart = data.indexOf(QStringLiteral("\r\n\r\n"));
        const QByteArray body = QByteArray::fromBase64(data.mid(bodyStart + 4).toLatin1());
        QVERIFY2(body.contains("Woof! Hello Bramble"), body.constData());
        QVERIFY(mail.recipients.size() == 1 && mail.recipients.front().find("post@bramble.example") != std::string::npos);
    }

    void englishChosenInTheSettingsSurvivesARestart()
    {
        AppSession app; // a first start: Welsh
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QCOMPARE(node(app, "poll_btn_lbl").value("text").toString(), QStringLiteral("Cwestiwn yr wythnos"));
        ASK(app, tap("MenuScreen/SettingsBtn"));
        QVERIFY2(app.waitForScreen("SettingsScreen"), qPrintable(app.errorString()));
        ASK(app, tapNamed(app, "lang_btn"));
        QCOMPARE(node(app, "lang_lbl").value("text").toString(), QStringLiteral("Language"));
        QVERIFY(app.quit());

        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.reconnect(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QCOMPARE(node(app, "poll_btn_lbl").value("text").toString(), QStringLiteral("Weekly Poll"));
        QCOMPARE(node(app, "send_btn_lbl").value("text").toString(), QStringLiteral("Send"));
    }

    // The privacy page from the about screen, in Welsh and then, after the switch in the
    // settings, in English; nothing asks a grown-up before it (reading is safe).
    void thePrivacyPageInBothLanguages()
    {
        AppSession app; // a first start: Welsh
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        for (const QString &days : {QStringLiteral("90 diwrnod"), QStringLiteral("90 days")}) {
            ASK(app, waitFor("about_button"));
            TAP_WHEN_READY(app, node(app, "about_button").value("path").toString());
            QVERIFY2(app.waitForScreen("AboutScreen"), qPrintable(app.errorString()));
            ASK(app, tap("AboutScreen/PrivacyBtn"));
            QVERIFY2(app.waitForScreen("PrivacyScreen"), qPrintable(app.errorString()));
            QVERIFY(node(app, "ParentalGateMC").isEmpty());
            const QString text = node(app, "privacy_txt").value("text").toString();
            QVERIFY2(text.contains(days), qPrintable(text));
            ASK(app, tap("PrivacyScreen/BackBtn"));
            QVERIFY2(app.waitForScreen("AboutScreen"), qPrintable(app.errorString()));
            ASK(app, tap("AboutScreen/HomeBtn"));
            QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
            if (days.endsWith(QLatin1String("days")))
                break;
            ASK(app, tap("MenuScreen/SettingsBtn"));
            QVERIFY2(app.waitForScreen("SettingsScreen"), qPrintable(app.errorString()));
            ASK(app, tapNamed(app, "lang_btn"));
            ASK(app, tapNamed(app, "CloseBtn2"));
            QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        }
    }
};

QTEST_GUILESS_MAIN(TestOnline)
#include "tst_online.moc"
