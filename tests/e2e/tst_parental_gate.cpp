/*
 * Drives the running app through its command channel and checks that sending mail, uploading a
 * photo, opening the rating prompt and switching sending off pass through the parental gate. Each
 * test builds its own AppSession, walks from the menu to the screen it needs, and answers the gate
 * through answerGate. Results are read from several sides: the app's node tree and log, the
 * content server's lists of mails and uploads, and the mail sink. Screens and nodes appear with a
 * delay, so steps wait for a node or a screen before looking up paths in it.
 */
#include "AppSession.h"
#include "SmtpSink.h"
#include "TestContentServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QtTest>

namespace {

// A step through the channel that must succeed.
#define ASK(app, request)                                                                          \
    do {                                                                                           \
        const QJsonObject reply_ = (app).send(request);                                            \
        QVERIFY2(reply_.value("ok").toBool(), qPrintable(AppSession::text(reply_)));               \
    } while (false)

// The check is on answerGate's result, not on the answer's correctness, so a deliberately wrong
// answer must also return true. QVERIFY2 leaves the enclosing function on failure, which is why
// this belongs directly in a void test body.
#define ANSWER(app, right) QVERIFY2((app).answerGate(right), qPrintable((app).errorString()))

// Only builds the request; nothing waits until the object is passed to send().
QJsonObject waitFor(const QString &name, int ms = 20000)
{
    return {{"cmd", "wait"}, {"name", name}, {"timeout_ms", ms}};
}
// Takes the first match. With no match the bare name is returned, so the request built from it
// still names what was sought if it fails.
QString pathOf(AppSession &app, const QString &name)
{
    const QJsonArray nodes = app.send({{"cmd", "find"}, {"name", name}}).value("nodes").toArray();
    return nodes.isEmpty() ? name : nodes.first().toObject().value("path").toString();
}
// The lookup runs while the request is being built, so the node has to exist by then; callers wait
// for it first where it appears late.
QJsonObject tapNamed(AppSession &app, const QString &name)
{
    return {{"cmd", "tap"}, {"path", pathOf(app, name)}};
}
// A missing node and an invisible one both give false, so a popup counts as gone whether it was
// removed or merely hidden.
bool shows(AppSession &app, const QString &name)
{
    const QJsonArray nodes = app.send({{"cmd", "find"}, {"name", name}}).value("nodes").toArray();
    return !nodes.isEmpty() && nodes.first().toObject().value("visible").toBool();
}
// Taps a menu button once it has popped up.
bool openFromMenu(AppSession &app, const QString &button, const QString &screen)
{
    // The reply is not checked here: if the button never comes, the tap or the screen wait below
    // decides the result.
    app.send(waitFor(button));
    return app.tapWhenReady(pathOf(app, button)).value("ok").toBool() && app.waitForScreen(screen);
}

// What the content server keeps of what reached it: one line per queued mail, per upload.
int stored(const TestContentServer &server, const QString &what)
{
    QString output;
    // -1 matches no expected count, so a failed admin command cannot pass for an empty list.
    if (!server.runAdmin({what, QStringLiteral("list")}, &output))
        return -1;
    // Only lines starting with the mark count, which leaves out other text and the empty piece
    // after a final newline: "#1\n#2\n" splits into three pieces and gives 2.
    const QString mark = what == QLatin1String("outbox") ? QStringLiteral("#") : QStringLiteral("photo_");
    int lines = 0;
    for (const QString &line : output.split(QLatin1Char('\n')))
        lines += line.startsWith(mark) ? 1 : 0;
    return lines;
}

} // namespace

// The parental gate in the real app, against the content server and a mail sink: three wrong
// answers send nothing anywhere, the right answer sends once.
class TestParentalGate : public QObject
{
    Q_OBJECT
private slots:
    void theMessageWaitsForAGrownUpAndTheRatingPromptToo()
    {
        // Declared before the app so that it is destroyed after it, and because its URL goes into
        // the server's arguments.
        SmtpSink sink;
        AppSession::Options options;
        options.language = QStringLiteral("en");
        options.environment.insert(QStringLiteral("BRAMBLE_RATING_PROMPT"), QStringLiteral("1"));
        options.serverArguments = {QStringLiteral("--smtp"), QString::fromStdString(sink.url())};
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QVERIFY2(openFromMenu(app, "send_button", "SendScreen"), qPrintable(app.errorString()));
        // The extra parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", "SendScreen/SendScreenMC/message_txt"}, {"text", "Woof!"}}));
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", "SendScreen/SendScreenMC/from_txt"}, {"text", "young.viewer@example.org"}}));
        ASK(app, tap("SendScreen/SendButton"));
        for (int i = 0; i < 3; ++i)
            ANSWER(app, false);
        // The gate has closed: the form is back, as it was, and nothing went anywhere.
        QTRY_VERIFY_WITH_TIMEOUT(!shows(app, "ParentalGateMC"), 5000);
        QCOMPARE(app.send({{"cmd", "screen"}}).value("screen").toString(), QStringLiteral("SendScreen"));
        // An absence cannot be polled for, so a wrongly sent mail gets this long to turn up before
        // the checks below.
        QTest::qWait(1500);
        QVERIFY(!shows(app, "send_confirm"));
        QCOMPARE(stored(app.server(), "outbox"), 0);
        QVERIFY(sink.messages().empty());

        ASK(app, tap("SendScreen/SendButton"));
        ANSWER(app, true);
        ASK(app, waitFor("send_confirm"));
        QVERIFY2(sink.waitFor(1, 20000), qPrintable(app.server().log()));
        // waitFor() has seen the first mail; the pause lets an unwanted second one arrive before
        // the exact count.
        QTest::qWait(500);
        QCOMPARE(sink.messages().size(), size_t(1));
        QCOMPARE(stored(app.server(), "outbox"), 1);
        // Nothing typed is kept in the app's storage.
        QDirIterator files(app.storageDir(), QDir::Files, QDirIterator::Subdirectories);
        // Every file under the storage folder is read as raw bytes while the app is still running,
        // and searched for the part of the address before the @.
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("young.viewer"), qPrintable(file.fileName()));
        }

        // The rating prompt (the stand-in of this build) opens only after the right answer.
        ASK(app, tap("SendScreen/HomeBtn"));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        ASK(app, tap("MenuScreen/SettingsBtn"));
        QVERIFY2(app.waitForScreen("SettingsScreen"), qPrintable(app.errorString()));
        ASK(app, tapNamed(app, "rate_btn"));
        for (int i = 0; i < 3; ++i)
            ANSWER(app, false);
        QTRY_VERIFY_WITH_TIMEOUT(!shows(app, "ParentalGateMC"), 5000);
        QVERIFY(!app.log().contains(QStringLiteral("[ RatingPrompt ] shown")));
        ASK(app, tapNamed(app, "rate_btn"));
        ANSWER(app, true);
        QTRY_VERIFY_WITH_TIMEOUT(app.log().contains(QStringLiteral("[ RatingPrompt ] shown")), 5000);
        // contains() would also accept a prompt opened twice; the count does not.
        QCOMPARE(app.log().count(QStringLiteral("[ RatingPrompt ] shown")), 1);
        QVERIFY(app.quit());
    }

    void thePhotoWaitsForAGrownUpBeforeTheTerms()
    {
        SmtpSink sink;
        // The picture is looked up relative to the app's binary, so the test does not depend on
        // the working directory.
        const QString photo = QFileInfo(QStringLiteral(BRAMBLE_APP_BIN)).dir().filePath(QStringLiteral("assets/photos/dog_photo_1.jpg"));
        AppSession::Options options; // Welsh, the app's first language
        options.environment.insert(QStringLiteral("BRAMBLE_CAMERA"), photo);
        options.serverArguments = {QStringLiteral("--smtp"), QString::fromStdString(sink.url())};
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QVERIFY2(openFromMenu(app, "pimp_button", "CameraScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("CameraCaptureBtn"));
        ASK(app, tapNamed(app, "CameraCaptureBtn"));
        QVERIFY2(app.waitForScreen("StickerScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("CameraArrowBtn_forward"));
        ASK(app, tapNamed(app, "CameraArrowBtn_forward"));
        ASK(app, waitFor("email_btn"));
        ASK(app, tapNamed(app, "email_btn"));
        ASK(app, waitFor("StrickerSendScreenMC"));
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", pathOf(app, "to_txt")}, {"text", "best.friend@example.org"}}));
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", pathOf(app, "from_txt")}, {"text", "young.viewer@example.org"}}));

        ASK(app, tapNamed(app, "StickerConfirmBtn"));
        for (int i = 0; i < 3; ++i)
            ANSWER(app, false);
        QTRY_VERIFY_WITH_TIMEOUT(!shows(app, "ParentalGateMC"), 5000);
        // Time for the terms, an upload or a mail to appear if the wrong answers had let anything
        // through.
        QTest::qWait(1500);
        QVERIFY(!shows(app, "TandCMC"));
        QCOMPARE(stored(app.server(), "uploads"), 0);
        QCOMPARE(stored(app.server(), "outbox"), 0);
        QVERIFY(sink.messages().empty());

        // The right answer, then the terms (the show's box is ticked): the friend and the show.
        ASK(app, tapNamed(app, "StickerConfirmBtn"));
        ANSWER(app, true);
        ASK(app, waitFor("TandCMC"));
        ASK(app, tapNamed(app, "confirm_btn"));
        ASK(app, waitFor("send_confirm"));
        QVERIFY2(sink.waitFor(2, 30000), qPrintable(app.server().log()));
        // As with the single mail, a pause so that a third message would be counted.
        QTest::qWait(500);
        QCOMPARE(sink.messages().size(), size_t(2));
        QCOMPARE(stored(app.server(), "outbox"), 2);
        QVERIFY(app.quit());
    }

    // A grown-up switches sending off in the settings: the menu's Send button is dimmed and
    // takes no touch, the sticker editor offers no Send, and all of it holds after a restart.
    void sendingSwitchedOffStaysOffAfterARestart()
    {
        const QString photo = QFileInfo(QStringLiteral(BRAMBLE_APP_BIN)).dir().filePath(QStringLiteral("assets/photos/dog_photo_1.jpg"));
        AppSession::Options options;
        options.language = QStringLiteral("en");
        options.environment.insert(QStringLiteral("BRAMBLE_CAMERA"), photo);
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        ASK(app, tap("MenuScreen/SettingsBtn"));
        QVERIFY2(app.waitForScreen("SettingsScreen"), qPrintable(app.errorString()));
        // Frame 1 is the button with sending on, frame 2 with it off. A missing node would read as
        // 0 and fail.
        QCOMPARE(node(app, "sending_btn").value("frame").toInt(), 1);
        ASK(app, tapNamed(app, "sending_btn"));
        ANSWER(app, true);
        // Polled, since the button may change a moment after the gate is answered.
        QTRY_COMPARE_WITH_TIMEOUT(node(app, "sending_btn").value("frame").toInt(), 2, 5000);
        ASK(app, tapNamed(app, "CloseBtn2"));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QVERIFY(sendIsDimmed(app));

        QVERIFY2(openFromMenu(app, "pimp_button", "CameraScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("CameraCaptureBtn"));
        ASK(app, tapNamed(app, "CameraCaptureBtn"));
        QVERIFY2(app.waitForScreen("StickerScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("CameraArrowBtn_forward"));
        ASK(app, tapNamed(app, "CameraArrowBtn_forward"));
        ASK(app, waitFor("save_btn"));
        // Waiting for save_btn first matters: before the options are up, email_btn would be
        // missing anyway and this would prove nothing. A missing node and a hidden one both pass.
        QVERIFY(!node(app, "email_btn").value("visible").toBool());
        QVERIFY(app.quit());

        // The same session object is started again, with the same options, so the switched-off
        // state has to come from what the first run kept.
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.reconnect(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QVERIFY(sendIsDimmed(app));
        ASK(app, tap("MenuScreen/SettingsBtn"));
        QVERIFY2(app.waitForScreen("SettingsScreen"), qPrintable(app.errorString()));
        // Checks the setting itself, not only its effect on the menu.
        QCOMPARE(node(app, "sending_btn").value("frame").toInt(), 2);
        QCOMPARE(stored(app.server(), "outbox"), 0);
        QCOMPARE(stored(app.server(), "uploads"), 0);
    }

private:
    static QJsonObject tap(const QString &path) { return {{"cmd", "tap"}, {"path", path}}; }
    // With no match the object is empty, and its values read as 0, false or an empty string, so
    // callers can chain value() without a check.
    static QJsonObject node(AppSession &app, const QString &name)
    {
        const QJsonArray nodes = app.send({{"cmd", "find"}, {"name", name}}).value("nodes").toArray();
        return nodes.isEmpty() ? QJsonObject() : nodes.first().toObject();
    }
    // The menu's Send button, once popped up, is half transparent and a tap on it opens nothing.
    static bool sendIsDimmed(AppSession &app)
    {
        if (!app.send(waitFor("send_button")).value("ok").toBool())
            return false;
        // The button grows as it pops up, so this polls until the third number of its rect passes
        // 50. A node not there yet reads as 0 and keeps the poll going, for at most 10 seconds.
        if (!QTest::qWaitFor([&] { return node(app, "send_mc").value("rect").toArray().at(2).toDouble() > 50; }, 10000))
            return false;
        QTest::qWait(1000); // the pop-up's overshoot is over
        // Alpha has to lie within 0.01 of 0.5: 0.495 passes, while a fully opaque button at 1 and
        // a missing node at 0 are both off by 0.5 and fail.
        if (std::abs(node(app, "send_button").value("alpha").toDouble() - 0.5) > 0.01)
            return false;
        // The tap's reply is left unchecked because a dimmed button may refuse it; what counts is
        // the screen a second later.
        app.send(tap(node(app, "send_button").value("path").toString()));
        QTest::qWait(1000);
        return app.send({{"cmd", "screen"}}).value("screen").toString() == QLatin1String("MenuScreen");
    }
};

// This process needs no GUI application object of its own. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestParentalGate)
#include "tst_parental_gate.moc"
