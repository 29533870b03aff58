/*
 * Checks the message form from the outside: a test fills in fields by name, taps SendButton,
 * answers or refuses the parental gate, then looks at the visible clips and at how many requests
 * the server counted. The server is built before the fixture because the fixture takes its URL,
 * and the scripted reply body picks the outcome: "1" is success, "0" brings a dialog that offers
 * another try, and "1" followed by a newline is an error. Replies arrive through the event loop
 * and are awaited with spinUntil, while screen time is moved on by hand with advance.
 */
#include "common/HttpTestServer.h"
#include "common/ScreenFixture.h"
#include "common/Spin.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/State.h"
#include "ui/ParentalGate.h"

#include <QtTest>

namespace {
// Looks the clip up anew on every call, so a wait condition sees clips that appear later. A null
// result means no such clip is on the screen, which is how the tests notice that GenericMessage
// has come or gone.
Clip *clip(const QString &name)
{
    return ScreenFixture::find<Clip>(name);
}
// Callers dereference the result at once, so a name passed here must exist on the screen being
// shown.
TextField *field(const QString &name)
{
    return ScreenFixture::find<TextField>(name);
}
// Covers the three marks beside the fields only. The summary line error_txt is separate and has to
// be checked on its own.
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
    // No language is passed to the fixture, so its default applies. The expected texts are read
    // through Lang rather than written out, which keeps the test independent of the wording.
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
        // Full opacity shows that the refused press did not leave the button dimmed as if a send
        // were under way.
        QCOMPARE(clip(QStringLiteral("SendButton"))->opacity(), 1.0);
        // The condition is never true, so this runs the event loop for the whole timeout. Without
        // that wait a request sent by mistake might not have arrived yet, and the zero below would
        // prove nothing.
        spinUntil([] { return false; }, 200);
        QCOMPARE(server.totalRequests(), 0);

        QVERIFY(!ScreenFixture::gate()); // nothing to ask a grown-up about

        // Corrected, the next press clears the errors and sends once a grown-up answers.
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("young.viewer@example.org"));
        screens.tap(clip(QStringLiteral("SendButton")));
        QVERIFY(screens.answerGate());
        QVERIFY(errorsHidden());
        QVERIFY(field(QStringLiteral("error_txt"))->text().isEmpty());
        // The gate's answer only starts the request, so its arrival has to be awaited rather than
        // checked at once.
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
        // The button dims on the press itself, while the gate is still unanswered.
        QCOMPARE(send->opacity(), 0.5);
        QVERIFY(screens.answerGate());
        screens.tap(send); // inert while sending
        QVERIFY(spinUntil([] { return clip(QStringLiteral("send_confirm"))->isVisible(); }));
        QVERIFY(!field(QStringLiteral("note_lbl"))->isVisible());
        QCOMPARE(send->opacity(), 1.0);
        // Gives a second request, caused by the extra tap above, time to arrive before the count
        // is taken. A count of 2 would mean that the dimmed button still sends.
        spinUntil([] { return false; }, 200);
        QCOMPARE(server.requestCount("/app/php/send.php"), 1);
        // The form keeps what was typed.
        QCOMPARE(field(QStringLiteral("from_txt"))->text(), QStringLiteral("young.viewer@example.org"));
    }

    void theSuccessDialogOnlyCloses()
    {
        HttpTestServer server;
        server.setReply("/app/php/send.php", "1", 200, "text/plain");
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        screens.show(QStringLiteral("SendScreen"));
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("young.viewer@example.org"));
        screens.tap(clip(QStringLiteral("SendButton")));
        QVERIFY(screens.answerGate());
        QVERIFY(spinUntil([] { return clip(QStringLiteral("GenericMessage")) != nullptr; }));
        Clip *dialog = clip(QStringLiteral("GenericMessage"));
        // The dialog has a text named message_txt too. This makes sure that a lookup by that name
        // still finds the form's own field while the dialog is open, which
        // retryingReadsTheFormAgain relies on when it types into it.
        QCOMPARE(field(QStringLiteral("message_txt"))->parentItem() != dialog, true);
        // Frame 3 with back_btn hidden is the success form of the dialog. After a failure the same
        // clip shows frame 1 and a visible back_btn.
        QCOMPARE(dialog->childClip(QStringLiteral("confirm_btn"))->currentFrame(), 3);
        QVERIFY(!dialog->childClip(QStringLiteral("back_btn"))->isVisible());
        // The home button stays above the dialog.
        State *screen = ScreenFixture::current();
        QVERIFY(screen->childIndex(clip(QStringLiteral("HomeBtn"))) == screen->numChildren() - 1);
        screens.tap(dialog->childClip(QStringLiteral("confirm_btn")));
        screens.advance(10);
        QVERIFY(!clip(QStringLiteral("GenericMessage")));
        QVERIFY(clip(QStringLiteral("send_confirm"))->isVisible());
        // Still one request: the button that retries after a failure must not send again after a
        // success.
        QCOMPARE(server.requestCount("/app/php/send.php"), 1);
        QCOMPARE(ScreenFixture::currentName(), QStringLiteral("SendScreen"));
    }

    void retryingReadsTheFormAgain()
    {
        HttpTestServer server;
        // Counts the requests so that the handler can change its answer: the first call raises it
        // to 1 and gets "0", the second raises it to 2 and gets "1".
        int calls = 0;
        server.setHandler("/app/php/send.php", [&calls](const HttpTestServer::Request &) {
            return HttpTestServer::Reply{200, ++calls == 1 ? QByteArray("0") : QByteArray("1"), "text/plain"};
        });
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        screens.show(QStringLiteral("SendScreen"));
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("young.viewer@example.org"));
        field(QStringLiteral("message_txt"))->setPlainText(QStringLiteral("First try"));
        screens.tap(clip(QStringLiteral("SendButton")));
        QVERIFY(screens.answerGate());
        QVERIFY(spinUntil([] { return clip(QStringLiteral("GenericMessage")) != nullptr; }));
        Clip *dialog = clip(QStringLiteral("GenericMessage"));
        QCOMPARE(dialog->childClip(QStringLiteral("confirm_btn"))->currentFrame(), 1);
        QVERIFY(dialog->childClip(QStringLiteral("back_btn"))->isVisible());
        // Typed while the failure dialog is still open. If the retry reused the values collected
        // at the first press, the second body would still carry "First try".
        field(QStringLiteral("message_txt"))->setPlainText(QStringLiteral("Second try"));
        screens.tap(dialog->childClip(QStringLiteral("confirm_btn")));
        // Trying again is another send: the gate asks again.
        QVERIFY(screens.answerGate());
        QVERIFY(spinUntil([] { return clip(QStringLiteral("send_confirm"))->isVisible(); }));
        const std::vector<HttpTestServer::Request> requests = server.requests();
        QCOMPARE(requests.size(), size_t(2));
        // The body is percent-encoded, so the space in "Second try" is expected as %20 and not as
        // a plus sign.
        QVERIFY(requests[1].body.find("message=Second%20try") != std::string::npos);
        QVERIFY(field(QStringLiteral("error_txt"))->text().isEmpty());
    }

    void backingOutOfTheFailureDialogOnlyClosesIt()
    {
        HttpTestServer server;
        server.setReply("/app/php/send.php", "0", 200, "text/plain");
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        screens.show(QStringLiteral("SendScreen"));
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("young.viewer@example.org"));
        screens.tap(clip(QStringLiteral("SendButton")));
        QVERIFY(screens.answerGate());
        QVERIFY(spinUntil([] { return clip(QStringLiteral("GenericMessage")) != nullptr; }));
        screens.tap(clip(QStringLiteral("GenericMessage"))->childClip(QStringLiteral("back_btn")));
        screens.advance(10);
        // Leaves time for an unwanted second post to show up in the count below.
        spinUntil([] { return false; }, 200);
        QVERIFY(!clip(QStringLiteral("GenericMessage")));
        QCOMPARE(server.requestCount("/app/php/send.php"), 1);
        QCOMPARE(clip(QStringLiteral("SendButton"))->opacity(), 1.0);
    }

    // Nothing is sent until a grown-up answers: closing the gate, or three wrong answers, sends
    // nothing and frees the button; the right answer sends once, and the next send asks again.
    void aGrownUpAnswersBeforeEverySend_data()
    {
        // The value picks the branch in the test: "close" taps the gate's close button, and the
        // other row uses up the wrong answers.
        QTest::addColumn<QString>("how");
        QTest::newRow("closed") << "close";
        QTest::newRow("three wrong answers") << "wrong";
    }

    void aGrownUpAnswersBeforeEverySend()
    {
        QFETCH(QString, how);
        HttpTestServer server;
        server.setReply("/app/php/send.php", "1", 200, "text/plain");
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        screens.show(QStringLiteral("SendScreen"));
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("young.viewer@example.org"));
        Clip *send = clip(QStringLiteral("SendButton"));
        screens.tap(send);
        ParentalGate *gate = ScreenFixture::gate();
        QVERIFY(gate);
        // The home button stays above the gate.
        State *screen = ScreenFixture::current();
        QCOMPARE(screen->childIndex(clip(QStringLiteral("HomeBtn"))), screen->numChildren() - 1);
        if (how == QLatin1String("close")) {
            screens.tap(gate->closeButton());
        } else {
            // Bounded by the gate's own constant, so the loop gives exactly as many wrong answers
            // as the gate allows.
            for (int i = 0; i < ParentalGate::MAX_WRONG; ++i)
                QVERIFY(screens.answerGate(false));
        }
        screens.advance(10);
        QVERIFY(!ScreenFixture::gate());
        QCOMPARE(send->opacity(), 1.0);
        spinUntil([] { return false; }, 200);
        // Counts requests to any path, so a post to some other address would be caught as well.
        QCOMPARE(server.totalRequests(), 0);

        // The same clip is pressed again on the same screen, which proves that a refused gate
        // leaves the form usable.
        screens.tap(send);
        QVERIFY(screens.answerGate());
        QVERIFY(spinUntil([] { return clip(QStringLiteral("send_confirm"))->isVisible(); }));
        QCOMPARE(server.requestCount("/app/php/send.php"), 1);
        screens.advance(10);
        // The success dialog is closed first, so that the next tap reaches the form's button.
        screens.tap(clip(QStringLiteral("GenericMessage"))->childClip(QStringLiteral("confirm_btn")));
        screens.advance(10);
        screens.tap(send);
        // A right answer covers one send only. If it were remembered, this tap would post without
        // a gate.
        QVERIFY(ScreenFixture::gate());
    }

    // The reply is "1" plus a newline. The body must be exactly "1" to count as sent, so this one
    // ends in the error text with the button freed, even though the status is 200.
    void aFailedSendShowsTheErrorAndFreesTheButton()
    {
        HttpTestServer server;
        server.setReply("/app/php/send.php", "1\n", 200, "text/plain");
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        screens.show(QStringLiteral("SendScreen"));
        field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("young.viewer@example.org"));
        screens.tap(clip(QStringLiteral("SendButton")));
        QVERIFY(screens.answerGate());
        QVERIFY(spinUntil([] { return !field(QStringLiteral("error_txt"))->text().isEmpty(); }));
        QCOMPARE(field(QStringLiteral("error_txt"))->text(), Lang::text(QStringLiteral("send_error_txt")));
        QCOMPARE(clip(QStringLiteral("SendButton"))->opacity(), 1.0);
        QVERIFY(!clip(QStringLiteral("send_confirm"))->isVisible());
    }
};

// The test class is declared in this .cpp, so the moc output has to be included here, after the
// class, for its slots to be found and run.
QTEST_MAIN(TestSendScreen)
#include "tst_send_screen.moc"
