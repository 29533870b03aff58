#include "common/HttpTestServer.h"
#include "common/ScreenFixture.h"
#include "common/Spin.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/State.h"

#include <QtTest>

namespace {
Clip *clip(const QString &name)
{
    return ScreenFixture::find<Clip>(name);
}
TextField *field(const QString &name)
{
    return ScreenFixture::find<TextField>(name);
}
bool errorsHidden()
{
    return !clip(QStringLiteral("subject_error"))->isVisible() && !clip(QStringLiteral("message_error"))->isVisible()
        && !clip(QStringLiteral("from_error"))->isVisible();
}
} // namespace

// The message form on a real stage, posting to a small HTTP server that stands in for the mail
// script (the content server's own is covered by the Email suite).
class TestSendScreen : public QObject
{
    Q_OBJECT
private slots:
    void buildsTheFormInTheCurrentLanguage()
    {
        HttpTestServer server;
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        QVERIFY(screens.ready());
        screens.show(QStringLiteral("SendScreen"));
        QCOMPARE(field(QStringLiteral("subject_txt"))->text(), Lang::text(QStringLiteral("send_subject_txt")));
        QCOMPARE(field(QStringLiteral("note_lbl"))->text(), Lang::text(QStringLiteral("send_note")));
        QVERIFY(field(QStringLiteral("message_txt"))->text().isEmpty());
        QVERIFY(field(QStringLiteral("error_txt"))->text().isEmpty());
        QVERIFY(!clip(QStringLiteral("send_confirm"))->isVisible());
        QVERIFY(errorsHidden());
        QCOMPARE(clip(QStringLiteral("SendTitle"))->currentFrame(), 2);
        QVERIFY(ScreenFixture::find<DisplayObject>(QStringLiteral("dog_sit")));
    }

    void aRefusedSenderIsReportedOnTheFormOnly()
    {
        HttpTestServer server;
        server.setReply("/app/php/send.php", "1", 200, "text/plain");
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        screens.show(QStringLiteral("SendScreen"));
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("a@b.cd"));
        screens.tap(clip(QStringLiteral("SendButton")));
        QVERIFY(clip(QStringLiteral("from_error"))->isVisible());
        QVERIFY(!clip(QStringLiteral("subject_error"))->isVisible() && !clip(QStringLiteral("message_error"))->isVisible());
        QCOMPARE(field(QStringLiteral("error_txt"))->text(), Lang::text(QStringLiteral("send_error_txt")));
        QCOMPARE(clip(QStringLiteral("SendButton"))->opacity(), 1.0);
        spinUntil([] { return false; }, 200);
        QCOMPARE(server.totalRequests(), 0);

        // Corrected, the next press clears the errors and sends.
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("young.viewer@example.org"));
        screens.tap(clip(QStringLiteral("SendButton")));
        QVERIFY(errorsHidden());
        QVERIFY(field(QStringLiteral("error_txt"))->text().isEmpty());
        QVERIFY(spinUntil([&] { return server.totalRequests() == 1; }));
    }

    void aSentMessageThanksTheSender()
    {
        HttpTestServer server;
        server.setReply("/app/php/send.php", "1", 200, "text/plain");
        ScreenFixture screens(server.url(QStringLiteral("app/")), {800, 480}, QStringLiteral("en"));
        screens.show(QStringLiteral("SendScreen"));
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("young.viewer@example.org"));
        Clip *send = clip(QStringLiteral("SendButton"));
        screens.tap(send);
        QCOMPARE(send->opacity(), 0.5);
        screens.tap(send); // inert while sending
        QVERIFY(spinUntil([] { return clip(QStringLiteral("send_confirm"))->isVisible(); }));
        QVERIFY(!field(QStringLiteral("note_lbl"))->isVisible());
        QCOMPARE(send->opacity(), 1.0);
        spinUntil([] { return false; }, 200);
        QCOMPARE(server.requestCount("/app/php/send.php"), 1);
        // The form keeps what was typed.
        QCOMPARE(field(QStringLiteral("from_txt"))->text(), QStringLiteral("young.viewer@example.org"));
    }

    void aFailedSendShowsTheErrorAndFreesTheButton()
    {
        HttpTestServer server;
        server.setReply("/app/php/send.php", "1\n", 200, "text/plain");
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        screens.show(QStringLiteral("SendScreen"));
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("young.viewer@example.org"));
        screens.tap(clip(QStringLiteral("SendButton")));
        QVERIFY(spinUntil([] { return !field(QStringLiteral("error_txt"))->text().isEmpty(); }));
        QCOMPARE(field(QStringLiteral("error_txt"))->text(), Lang::text(QStringLiteral("send_error_txt")));
        QCOMPARE(clip(QStringLiteral("SendButton"))->opacity(), 1.0);
        QVERIFY(!clip(QStringLiteral("send_confirm"))->isVisible());
    }
};

QTEST_MAIN(TestSendScreen)
#include "tst_send_screen.moc"
