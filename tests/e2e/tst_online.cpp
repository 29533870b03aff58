/*
 * Plays the poll, the video list, the message form, the settings and the privacy page in a running
 * app, and checks the outcome on the screen or where it ends up: in the server's poll count or in
 * a mailbox inside the test. Each test starts its own AppSession, so no votes, messages or
 * language choices pass from one to the next. A step usually waits for a node by name, looks up
 * its path and taps it, then waits for the screen or node that the tap brings. The small helpers
 * build these JSON requests and read the replies, while the larger ones measure texts against
 * their boxes and against the pixels of a snapshot.
 */
#include "AppSession.h"
#include "SmtpSink.h"
#include "TestContentServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QtTest>

#include <algorithm>
#include <cmath>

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

// Only builds the request. ASK sends it and fails the test when the reply's "ok" is not true.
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
    // No match gives an empty object, whose values read as empty strings; the privacy test uses
    // this to show that a node is absent.
    return nodes.isEmpty() ? QJsonObject() : nodes.first().toObject();
}

// Taps the first visible node of that name, wherever it is in the tree.
QJsonObject tapNamed(AppSession &app, const QString &name)
{
    // Unlike tap(), this already talks to the app: the find goes out while the request is being
    // built, and the tap follows when ASK sends it. The node must therefore be on the screen by
    // now, since nothing here waits for it.
    const QString path = node(app, name).value("path").toString();
    return tap(path.isEmpty() ? name : path);
}

// Votes the server holds for one answer (1 to 3), read from the printed output of its admin
// command. A failed command or a missing line gives -1, which cannot pass for an answer without
// votes.
int serverCount(const TestContentServer &server, int answer)
{
    QString output;
    if (!server.runAdmin({QStringLiteral("poll"), QStringLiteral("results")}, &output))
        return -1;
    // A line such as "  2. Du a gwyn: 1" gives 1 for answer 2. The greedy .* runs to the last
    // colon, so an answer may contain a colon itself, and the multiline option lets ^ and $ match
    // at each line.
    const QRegularExpression line(QStringLiteral("^  %1\\. .*: (\\d+)$").arg(answer), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QRectF rectOf(const QJsonObject &node, const char *key = "rect")
{
    return AppSession::rectOf(node, key);
}

// Every shown text field under path: its lines inside its box, none of them cut mid-line.
// Returns the texts found, by path.
QMultiHash<QString, QString> checkTextsFit(AppSession &app, const QString &path)
{
    // Fields that fit are filed under their path, the others all under the key "overflow". A
    // caller asks for that key to learn whether anything ran over, and a multi-hash keeps every
    // such text.
    QMultiHash<QString, QString> texts;
    // The whole tree comes in one reply; the list then serves as a stack, so the walk needs no
    // recursion and no further requests.
    QList<QJsonObject> pending{app.send({{"cmd", "tree"}, {"path", path}, {"visible", true}}).value("root").toObject()};
    while (!pending.isEmpty()) {
        const QJsonObject node = pending.takeLast();
        for (const QJsonValue &child : node.value("children").toArray())
            pending << child.toObject();
        // Nodes without text lines, with an empty text or marked as clipped are passed over and
        // appear nowhere in the result. A caller that relies on a certain text must look for it,
        // as an absent one raises no overflow.
        if (!node.contains("text_rect") || node.value("text").toString().isEmpty() || node.value("clipped").toBool())
            continue;
        // One pixel of slack on each side for rounding: a box at 10,10 of 100 x 40 accepts lines
        // within 9,9 of 102 x 42.
        const QRectF box = rectOf(node).adjusted(-1, -1, 1, 1);
        const QRectF lines = rectOf(node, "text_rect");
        if (!box.contains(lines))
            qWarning() << node.value("path").toString() << "lines" << lines << "box" << box;
        texts.insert(box.contains(lines) ? node.value("path").toString() : QStringLiteral("overflow"), node.value("text").toString());
    }
    return texts;
}

// The poll's answer labels (on the question screen, or the result rows): each shows whole, its
// lines inside its box and, in the picture of the window, clear of its pill's outline all round:
// no dark pixel in a ring from a pixel beyond the lines (where glyphs may reach) out by 2 design
// pixels, one window pixel at least.
void checkPollLabels(AppSession &app, const QString &part, const QStringList &answers, double scale)
{
    // The session's port and the part in the name keep the snapshots of different sessions and of
    // the two poll views apart.
    const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("poll-%1-%2.png").arg(app.port()).arg(part));
    const QJsonObject shot = app.send({{"cmd", "snapshot"}, {"file", file}});
    QVERIFY2(shot.value("ok").toBool(), qPrintable(AppSession::text(shot)));
    const QImage window(file);
    // The picture is in memory by now, and the checks below return at the first failure, so the
    // file goes before them.
    QFile::remove(file);
    QVERIFY(!window.isNull());
    // Rounded up so that the ring never vanishes: a scale of 0.444 gives 0.89 and so 1 pixel,
    // 0.711 gives 1.42 and so 2, and 1 gives 2.
    const int margin = int(std::ceil(2 * scale));
    // The list starts with the question at 0, so the answers' indexes are also the numbers in the
    // node names: answers.at(2) belongs to answer2MC or answer2Bar.
    for (int i = 1; i <= 3; ++i) {
        const QString path = QStringLiteral("PollScreen/PollScreenMC/answer%1%2/btn_lbl").arg(i).arg(part);
        const QJsonObject label = app.send({{"cmd", "tree"}, {"path", path}}).value("root").toObject();
        // Compared in full, so a label shortened with an ellipsis fails here, before any pixel is
        // read.
        QCOMPARE(label.value("text").toString(), answers.at(i));
        const QRectF lines = rectOf(label, "text_rect");
        QVERIFY2(rectOf(label).adjusted(-1, -1, 1, 1).contains(lines), qPrintable(path));
        // Glyphs may reach a pixel past their advances; the ring starts beyond that.
        const QRect inner = lines.toAlignedRect().adjusted(-1, -1, 1, 1);
        const QRect outer = inner.adjusted(-margin, -margin, margin, margin);
        // pixel() needs coordinates inside the image, and a label this close to the window's edge
        // would be wrong anyway.
        QVERIFY2(window.rect().contains(outer), qPrintable(path));
        for (int y = outer.top(); y <= outer.bottom(); ++y) {
            for (int x = outer.left(); x <= outer.right(); ++x) {
                // The glyphs themselves are dark, so the area of the lines is left out and only
                // the ring around it is judged.
                if (inner.contains(x, y))
                    continue;
                // qGray runs from 0 (black) to 255 (white); anything under 100 counts as outline.
                // The first dark pixel ends this function but not the test that called it.
                QVERIFY2(qGray(window.pixel(x, y)) >= 100,
                         qPrintable(QStringLiteral("%1: the outline at %2,%3, next to its lines %4,%5 %6x%7").arg(path).arg(x).arg(y)
                                        .arg(inner.x()).arg(inner.y()).arg(inner.width()).arg(inner.height())));
            }
        }
    }
}

} // namespace

// The online features played through the real app against the content server.
class TestOnline : public QObject
{
    Q_OBJECT
private slots:
    // Long texts from the server: the poll's question, answers and result rows and a video's
    // title all keep inside their boxes. The answers, alike but for their ends, show whole on
    // the question screen and in the result rows, clear of their pills' outlines; what is still
    // too long (the question, the title) ends in an ellipsis.
    void longServerTextsFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("screen");
        // At 800 x 480 and 1024 x 768 the height decides the scale (480 / 1080 = 0.444 against 800
        // / 1920 = 0.417, and 0.711 against 0.533), so the design is wider than the window there.
        // At 1920 x 1080 the scale is exactly 1.
        QTest::newRow("cy 800x480") << "cy" << QSize(800, 480);
        QTest::newRow("en 800x480") << "en" << QSize(800, 480);
        QTest::newRow("en 1024x768") << "en" << QSize(1024, 768);
        QTest::newRow("cy 1920x1080") << "cy" << QSize(1920, 1080);
    }
    void longServerTextsFitTheirBoxes()
    {
        QFETCH(QString, language);
        QFETCH(QSize, screen);
        AppSession::Options options;
        options.screen = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        options.language = language;
        // The window covers the design's 1920 x 1080.
        const double scale = std::max(screen.width() / 1920.0, screen.height() / 1080.0);
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        // Both lists have the order that setPoll takes and checkPollLabels counts on: the
        // question, then the three answers.
        const QStringList welsh{
            "Pa un yw hoff le Bramble i chwarae gyda Fidget ar fore Sadwrn braf pan mae'r haul yn tywynnu dros y parc a'r traeth "
            "a'r adar i gyd yn canu'n uchel yn y coed?",
            "Mynd am dro hir yn y goedwig ac wedyn nofio yn yr afon", "Mynd am dro hir yn y goedwig ac wedyn cysgu o flaen y tân",
            "Mynd am dro hir yn y goedwig ac wedyn chwarae nôl y bêl yn y parc"};
        const QStringList english{
            "Which is Bramble's favourite place to play with Fidget on a sunny Saturday morning when the sun shines over the park "
            "and the beach and all the birds sing loudly in the trees?",
            "A long walk in the woods and then a swim in the river", "A long walk in the woods and then a nap in front of the fire",
            "A long walk in the woods and then a game of fetch in the park"};
        QString out;
        // The server belongs to the session, so it is filled after the start, but before the
        // screens that show the poll and the video are opened.
        QVERIFY2(app.server().setPoll(welsh, english, &out), qPrintable(out));
        const QString samples = QStringLiteral(BRAMBLE_SOURCE_DIR "/server/sample/");
        const QString title = "Bramble a Fidget yn chwilio am y bêl goch yn yr ardd gefn drwy'r prynhawn / "
                              "Bramble and Fidget look for the red ball in the back garden all afternoon long";
        QVERIFY2(app.server().runAdmin({"video", "add", "--title", title, "--thumbnail", samples + "bramble-ball.jpg", "--media",
                                        samples + "bramble-ball.webm"}, &out), qPrintable(out));
        // The expected texts follow the app's language; the video title holds both languages in
        // one string and needs no such choice.
        const QStringList &shown = language == "en" ? english : welsh;

        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        TAP_WHEN_READY(app, "MenuScreen/MenuScreenMC/poll_mc/poll_button");
        QVERIFY2(app.waitForScreen("PollScreen"), qPrintable(app.errorString()));
        // Reaching the screen is not enough: the answers must be there before their boxes are
        // measured.
        ASK(app, waitFor("answer1MC"));
        QMultiHash<QString, QString> texts = checkTextsFit(app, "PollScreen/PollScreenMC");
        QVERIFY2(!texts.contains("overflow"), qPrintable(texts.value("overflow")));
        const QString question = texts.value("PollScreen/PollScreenMC/question_lbl");
        // Either the whole question, or a beginning of it with an ellipsis. chopped(1) drops the
        // ellipsis and trimmed() a space before it, so "Which is Bramble's …" is compared as
        // "Which is Bramble's". A question missing from the result reads as empty and fails both
        // ways.
        QVERIFY2(question == shown.at(0) || (question.endsWith(QChar(0x2026)) && shown.at(0).startsWith(question.chopped(1).trimmed())),
                 qPrintable(question));
        checkPollLabels(app, "MC", shown, scale);
        // A failed check inside checkPollLabels leaves only that function, so without this the
        // test would go on to vote after a failure.
        if (QTest::currentTestFailed())
            return;

        // The result rows are reached by voting: an answer is picked first, then submitted, and
        // answer2Bar shows that the rows have replaced the question.
        ASK(app, tap("PollScreen/PollScreenMC/answer2MC"));
        ASK(app, tap("PollScreen/PollSubmitBtn"));
        ASK(app, waitFor("answer2Bar"));
        texts = checkTextsFit(app, "PollScreen/PollScreenMC");
        QVERIFY2(!texts.contains("overflow"), qPrintable(texts.value("overflow")));
        checkPollLabels(app, "Bar", shown, scale);
        if (QTest::currentTestFailed())
            return;

        TAP_WHEN_READY(app, "PollScreen/HomeBtn");
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        TAP_WHEN_READY(app, "MenuScreen/MenuScreenMC/video_mc/video_button");
        QVERIFY2(app.waitForScreen("VideoSelectionScreen"), qPrintable(app.errorString()));
        // At least one tile must be there, or the texts would be gathered from an empty list.
        ASK(app, waitFor("VideoHolderMC"));
        // At the list's start and, flung, at its end.
        texts = checkTextsFit(app, "VideoSelectionScreen/content");
        // Window pixels, a quarter of the way across: at 800 x 480 the finger goes from 200,460 up
        // to 200,120. Covering that in 200 ms flings the list, and three such drags carry it to
        // its end.
        const QJsonArray from{screen.width() / 4, screen.height() * 23 / 24}, to{screen.width() / 4, screen.height() / 4};
        for (int i = 0; i < 3; ++i)
            ASK(app, QJsonObject({{"cmd", "drag"}, {"from", from}, {"to", to}, {"ms", 200}}));
        // The list must have come to rest, or the boxes would be read while they move.
        QTest::qWait(2000);
        // Adds to the texts from the list's start, so an overflow seen at either end is still
        // found below.
        texts.unite(checkTextsFit(app, "VideoSelectionScreen/content"));
        QVERIFY2(!texts.contains("overflow"), qPrintable(texts.value("overflow")));
        // Here the shortened form is required: a title shown whole, or not seen at all, fails the
        // test.
        bool found = false;
        for (const QString &text : texts)
            found = found || (text.endsWith(QChar(0x2026)) && title.startsWith(text.chopped(1).trimmed()));
        QVERIFY2(found, qPrintable(QStringList(texts.values()).join(" | ")));
    }

    void votingInEnglishCountsUnderTheWelshLabel()
    {
        AppSession::Options options;
        options.language = QStringLiteral("en");
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        // The first answer is "Brown" in both languages but the second differs, so a vote for
        // "Black and white" has to be counted by its place and not by its words.
        QVERIFY2(app.server().setPoll({"Pa liw yw dy gi?", "Brown", "Du a gwyn", "Euraidd"},
                                      {"What colour is your dog?", "Brown", "Black and white", "Golden"}),
                 "poll set");
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("poll_button"));
        TAP_WHEN_READY(app, node(app, "poll_button").value("path").toString());
        QVERIFY2(app.waitForScreen("PollScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("answer2MC"));
        // Shows that the app really runs in English before the vote is cast.
        QCOMPARE(node(app, "question_lbl").value("text").toString(), QStringLiteral("What colour is your dog?"));
        ASK(app, tapNamed(app, "answer2MC"));
        ASK(app, tap("PollScreen/PollSubmitBtn"));
        ASK(app, waitFor("answer2Bar"));
        // The result rows on the screen do not prove that the vote is stored, so the server is
        // asked again and again for up to ten seconds. The other two answers are read only
        // afterwards and must be exactly 0; the -1 of a failed reading does not pass.
        QVERIFY(QTest::qWaitFor([&] { return serverCount(app.server(), 2) == 1; }, 10000));
        QCOMPARE(serverCount(app.server(), 1), 0);
        QCOMPARE(serverCount(app.server(), 3), 0);
    }

    void aMessageReachesTheMailboxWithTheSenderAsReplyTo()
    {
        // Declared before the session, so it is destroyed after it and can take mail for as long
        // as the session lives.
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
        // The outer parentheses are needed: the preprocessor would otherwise split the request at
        // the commas between its braces and pass ASK too many arguments.
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", "SendScreen/SendScreenMC/message_txt"}, {"text", "Woof! Hello Bramble"}}));
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", "SendScreen/SendScreenMC/from_txt"}, {"text", "young.viewer@example.org"}}));
        ASK(app, tap("SendScreen/SendButton"));
        // The tap on the send button brings up the gate first; the confirmation is awaited only
        // once it has been answered.
        QVERIFY2(app.answerGate(), qPrintable(app.errorString()));
        ASK(app, waitFor("send_confirm"));
        ASK(app, waitFor("GenericMessage"));
        // Delivery goes on after the app has confirmed, so the sink is waited for. This also
        // guarantees that the list is not empty when front() is called.
        QVERIFY2(sink.waitFor(1, 20000), qPrintable(app.server().log()));
        const SmtpSink::Message mail = sink.messages().front();
        const QString data = QString::fromStdString(mail.data);
        QVERIFY2(data.contains(QStringLiteral("Reply-To: <young.viewer@example.org>")), qPrintable(data));
        // The address typed by the child may stand in Reply-To but not as the sender, which is set
        // by the server's own --sender argument.
        QVERIFY2(!data.contains(QStringLiteral("From: <young.viewer")), qPrintable(data));
        // An empty line ends the mail's headers, so the body starts four characters after the
        // first CR LF CR LF. It is decoded from base64, and fromBase64 skips the line breaks
        // within it.
        const qsizetype bodyStart = data.indexOf(QStringLiteral("\r\n\r\n"));
        const QByteArray body = QByteArray::fromBase64(data.mid(bodyStart + 4).toLatin1());
        QVERIFY2(body.contains("Woof! Hello Bramble"), body.constData());
        // The size is tested first, so front() is reached only with exactly one recipient. The
        // address is searched for within the entry, which may hold more than the bare address.
        QVERIFY(mail.recipients.size() == 1 && mail.recipients.front().find("post@bramble.example") != std::string::npos);
    }

    // The message box follows the typing past its height, takes no more than the mail script
    // accepts (20,000 bytes), so a message typed to the end is sent and arrives; the back key
    // leaves the form while the box still has the focus.
    void theMessageBoxFollowsTheTypingUpToTheServersLimit()
    {
        SmtpSink sink;
        AppSession::Options options;
        options.language = QStringLiteral("en");
        options.serverArguments = {QStringLiteral("--smtp"), QString::fromStdString(sink.url())};
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        ASK(app, waitFor("send_button"));
        TAP_WHEN_READY(app, node(app, "send_button").value("path").toString());
        QVERIFY2(app.waitForScreen("SendScreen"), qPrintable(app.errorString()));
        const QString box = QStringLiteral("SendScreen/SendScreenMC/message_txt");
        // 63 characters six times over: 378 bytes, since each is a single byte in UTF-8, and
        // enough lines to run past the box.
        const QString story = QStringLiteral("Woof woof, my dog likes the park and the beach and the garden. ").repeated(6);
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", box}, {"text", story}}));
        QJsonObject field = app.send({{"cmd", "tree"}, {"path", box}}).value("root").toObject();
        const QRectF rect = rectOf(field);
        const QRectF caret = rectOf(field, "caret");
        QVERIFY2(!caret.isNull(), qPrintable(AppSession::text(field)));
        // The text is more than twice as tall as the box, as checked next, so the caret can be
        // inside only if the box has scrolled along.
        QVERIFY2(rect.adjusted(-1, -1, 1, 1).contains(caret), qPrintable(AppSession::text(field)));
        QVERIFY(rectOf(field, "text_rect").height() > 2 * rect.height()); // the text runs on under the box

        // Three bytes a character: the box stops taking them at 20,000 bytes.
        const QByteArray sent = story.toUtf8();
        // Five characters more than fit: (20000 - 378) / 3 is 6540, so 6545 are typed and would
        // make 20,013 bytes. The box can keep 6540 of them, which gives 19,998 bytes.
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", box}, {"text", QString(QChar(0x20AC)).repeated(int(20000 - sent.size()) / 3 + 5)}}));
        field = app.send({{"cmd", "tree"}, {"path", box}}).value("root").toObject();
        const QByteArray typed = field.value("text").toString().toUtf8();
        // The lower bound shows that the box stops only when less than one three-byte character
        // still fits, and does not drop the whole input.
        QVERIFY2(typed.size() <= 20000 && typed.size() > 20000 - 3, qPrintable(QString::number(typed.size())));
        // Measured against the box as it was before the long input, so a box that grew to hold the
        // text would not pass unless the caret stayed in the old area.
        QVERIFY(rect.adjusted(-1, -1, 1, 1).contains(rectOf(field, "caret")));

        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", "SendScreen/SendScreenMC/from_txt"}, {"text", "young.viewer@example.org"}}));
        ASK(app, tap("SendScreen/SendButton"));
        QVERIFY2(app.answerGate(), qPrintable(app.errorString()));
        ASK(app, waitFor("send_confirm"));
        QVERIFY2(sink.waitFor(1, 20000), qPrintable(app.server().log()));

        // Into the box again, then the device's back key.
        ASK(app, (QJsonObject{{"cmd", "type"}, {"path", "SendScreen/SendScreenMC/subject_txt"}, {"text", "!"}}));
        ASK(app, (QJsonObject{{"cmd", "key"}, {"key", "Back"}}));
        QVERIFY2(app.waitForScreen("MenuScreen", 5000), qPrintable(app.errorString()));
    }

    void englishChosenInTheSettingsSurvivesARestart()
    {
        AppSession app; // a first start: Welsh
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        // The Welsh label is checked first, so that the English one at the end can only come from
        // the switch.
        QCOMPARE(node(app, "poll_btn_lbl").value("text").toString(), QStringLiteral("Cwestiwn yr wythnos"));
        ASK(app, tap("MenuScreen/SettingsBtn"));
        QVERIFY2(app.waitForScreen("SettingsScreen"), qPrintable(app.errorString()));
        ASK(app, tapNamed(app, "lang_btn"));
        QCOMPARE(node(app, "lang_lbl").value("text").toString(), QStringLiteral("Language"));
        // The app has to be closed before the same session is started again; the second start then
        // finds what the first one stored.
        QVERIFY(app.quit());

        QVERIFY2(app.start(), qPrintable(app.errorString()));
        // The second process needs a new connection to the channel before any request can be sent
        // to it.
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
        // The expected words also tell the rounds apart: the first reads the Welsh page and then
        // switches the language, the second reads the English page and stops at the menu.
        for (const QString &days : {QStringLiteral("90 diwrnod"), QStringLiteral("90 days")}) {
            ASK(app, waitFor("about_button"));
            TAP_WHEN_READY(app, node(app, "about_button").value("path").toString());
            QVERIFY2(app.waitForScreen("AboutScreen"), qPrintable(app.errorString()));
            ASK(app, tap("AboutScreen/PrivacyBtn"));
            QVERIFY2(app.waitForScreen("PrivacyScreen"), qPrintable(app.errorString()));
            // Looked for only once the privacy page is up, so an empty result means that the page
            // opened without the gate.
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
            // The same button switches the language here as in the restart test; the settings are
            // then closed, and the next round starts from the menu.
            ASK(app, tapNamed(app, "lang_btn"));
            ASK(app, tapNamed(app, "CloseBtn2"));
            QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        }
    }
};

// The test itself runs without a GUI application object: the window belongs to the app's process,
// and reading a snapshot with QImage needs no display.
QTEST_GUILESS_MAIN(TestOnline)
#include "tst_online.moc"
