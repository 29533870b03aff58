/*
 * Plays the poll through its screen: loading, choosing, voting, the result bars and the dialog for
 * a failed fetch. The voting tests share one content server, started in initTestCase, and each
 * sets the poll anew to begin without votes. The timing and failure tests script their own
 * HttpTestServer instead. In general a test spins until network replies have changed the screen,
 * then advances the fixture's clock by set amounts to check delays and final bar positions.
 */
#include "TestContentServer.h"
#include "common/HttpTestServer.h"
#include "common/ScreenFixture.h"
#include "common/Spin.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "core/State.h"
#include "platform/device/SoundEffectPlayer.h"
#include "screens/online/Poll.h"
#include "screens/online/PollScreen.h"
#include "ui/SoundEmbed.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Item 0 is the question and items 1 to 3 the answers, so an index matches the number in clip
// names such as answer2MC. The Poll's own arrays start at 0, so answer 1 is counts[0].
const QStringList WELSH = {QStringLiteral("Pa gi sy'n rhedeg gyflymaf?"), QStringLiteral("Bramble"),
                           QStringLiteral("Fidget"), QStringLiteral("Y ddau")};
const QStringList ENGLISH = {QStringLiteral("Which dog runs fastest?"), QStringLiteral("Bramble the dog"),
                             QStringLiteral("Fidget the dog"), QStringLiteral("Both")};

PollScreen *poll()
{
    return qobject_cast<PollScreen *>(ScreenFixture::current());
}
Clip *clip(const QString &name)
{
    return ScreenFixture::find<Clip>(name);
}
QString label(const QString &part)
{
    return clip(part)->textField(QStringLiteral("btn_lbl"))->text();
}
// Serves as the sign that loading is over, since the choices stay hidden until then. Testing
// poll() first keeps the clip lookup from running on any other screen.
bool answering()
{
    return poll() && clip(QStringLiteral("answer1MC"))->isVisible();
}
// The count the server gives an answer, from `poll results`.
int serverCount(const TestContentServer &server, int answer)
{
    QString output;
    // A failed command or an answer not listed gives -1, so neither can pass for an answer with no
    // votes.
    if (!server.runAdmin({QStringLiteral("poll"), QStringLiteral("results")}, &output))
        return -1;
    // Multiline mode lets ^ and $ match at each line of the output. A line such as "  2. Fidget:
    // 4" gives 4 for answer 2, and a colon inside the label does no harm, as the greedy part runs
    // on to the last one.
    const QRegularExpression line(QStringLiteral("^  %1\\. .*: (\\d+)$").arg(answer), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// The poll screen against the project's own content server.
class TestPollScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // If the server does not start, Qt Test runs none of the test functions, so they need not
        // check for it.
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    void showsEnglishAndSubmitsTheWelshLabel()
    {
        QVERIFY(m_server.setPoll(WELSH, ENGLISH));
        ScreenFixture screens(m_server.baseUrlString(), {1024, 768}, QStringLiteral("en"));
        QVERIFY(screens.ready());
        screens.show(QStringLiteral("PollScreen"));
        // Checked before any events are spun, while the replies are still to come: the loader is
        // there and the answers exist but are hidden.
        QVERIFY(clip(QStringLiteral("LoaderScreen")));
        QVERIFY(!clip(QStringLiteral("answer1MC"))->isVisible());
        QVERIFY(spinUntil(answering));
        QVERIFY(!clip(QStringLiteral("LoaderScreen")));
        QCOMPARE(ScreenFixture::find<TextField>(QStringLiteral("question_lbl"))->text(), ENGLISH[0]);
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(label(QStringLiteral("answer%1MC").arg(i)), ENGLISH[i]);
            // The bars carry their labels from the start and are only hidden until a vote is made.
            QCOMPARE(label(QStringLiteral("answer%1Bar").arg(i)), ENGLISH[i]);
            QVERIFY(!clip(QStringLiteral("answer%1Bar").arg(i))->isVisible());
        }

        // Submitting before choosing does nothing.
        Clip *submit = clip(QStringLiteral("PollSubmitBtn"));
        // Half opacity marks the button as inactive. It turns to 1.0 with a choice and back to 0.5
        // after the vote.
        QCOMPARE(submit->opacity(), 0.5);
        screens.tap(submit);
        QVERIFY(clip(QStringLiteral("answer1MC"))->isVisible());

        // Choosing moves the selection; the last choice is submitted.
        screens.tap(clip(QStringLiteral("answer3MC")));
        screens.tap(clip(QStringLiteral("answer2MC")));
        // Frame 2 is the selected look and frame 1 the plain one, so the earlier choice has been
        // cleared.
        QCOMPARE(clip(QStringLiteral("answer2MC"))->currentFrame(), 2);
        QCOMPARE(clip(QStringLiteral("answer3MC"))->currentFrame(), 1);
        QCOMPARE(submit->opacity(), 1.0);
        screens.tap(submit);
        QCOMPARE(submit->opacity(), 0.5);
        // Nothing is spun between the tap and these checks: the screen changes to the bars at
        // once, without waiting for the server to take the vote.
        QVERIFY(!clip(QStringLiteral("answer2MC"))->isVisible());
        QVERIFY(clip(QStringLiteral("answer2Bar"))->isVisible());
        // The screen shows English, yet the Welsh label is what is submitted, so votes in both
        // languages are counted together.
        QCOMPARE(poll()->poll().submittedAnswer, WELSH[2]);

        // With no earlier votes the chosen bar goes all the way and the others stay put.
        screens.advance(600);
        for (int i = 1; i <= 3; ++i) {
            Clip *bar = clip(QStringLiteral("answer%1Bar").arg(i))->childClip(QStringLiteral("bar_mc"));
            // A bar's x is its share of its own width: one vote out of one puts it at the full
            // width, and no votes leave it at 0.
            QCOMPARE(bar->x(), i == 2 ? bar->width() : 0.0);
        }
        // The server counts the vote under the Welsh label; a second press sends nothing more.
        QVERIFY(spinUntil([&] { return serverCount(m_server, 2) == 1; }, 5000));
        screens.tap(submit);
        screens.tap(clip(QStringLiteral("answer1MC")));
        // Leaves time for a second vote to reach the server, if one was sent, before the counts
        // are read.
        spinUntil([] { return false; }, 300);
        QCOMPARE(serverCount(m_server, 1), 0);
        QCOMPARE(serverCount(m_server, 2), 1);
    }

    void barsShowTheSharesOfEarlierVotes()
    {
        // Starts the count again, as the vote from an earlier test would otherwise change the
        // shares.
        QVERIFY(m_server.setPoll(WELSH, ENGLISH));
        // Three earlier votes for answer 1, posted as the app posts them.
        for (int i = 0; i < 3; ++i) {
            ScreenFixture screens(m_server.baseUrlString());
            QVERIFY(screens.ready());
            screens.show(QStringLiteral("PollScreen"));
            QVERIFY(spinUntil(answering));
            QCOMPARE(ScreenFixture::find<TextField>(QStringLiteral("question_lbl"))->text(), WELSH[0]);
            screens.tap(clip(QStringLiteral("answer1MC")));
            screens.tap(clip(QStringLiteral("PollSubmitBtn")));
            // Waits for the vote to arrive before the fixture goes out of scope at the end of the
            // pass. Expecting i + 1 also shows that each pass added exactly one.
            QVERIFY(spinUntil([&] { return serverCount(m_server, 1) == i + 1; }, 5000));
        }
        ScreenFixture screens(m_server.baseUrlString());
        screens.show(QStringLiteral("PollScreen"));
        QVERIFY(spinUntil(answering));
        // Read before voting, so these are the earlier votes alone.
        QCOMPARE(poll()->poll().counts[0], 3);
        screens.tap(clip(QStringLiteral("answer3MC")));
        screens.tap(clip(QStringLiteral("PollSubmitBtn")));
        screens.advance(600);
        const double width = clip(QStringLiteral("answer1Bar"))->childClip(QStringLiteral("bar_mc"))->width();
        // The user's own vote makes 4 in all, so answer 1 has 3/4 of the width and answer 3 has
        // 1/4.
        QCOMPARE(clip(QStringLiteral("answer1Bar"))->childClip(QStringLiteral("bar_mc"))->x(), width * 3 / 4);
        QCOMPARE(clip(QStringLiteral("answer3Bar"))->childClip(QStringLiteral("bar_mc"))->x(), width / 4);
    }

    void theQuestionIsSpokenHalfASecondAfterTheQuestionArrives()
    {
        // The answers never come (404), which must not hold the sound back.
        HttpTestServer server;
        server.setReply("/app/wufoo/wufoo_data.php",
                        "<Fields><Field/><Field><Title>Pa gi?</Title></Field><Field><Title>Which dog?</Title></Field></Fields>");
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        QVERIFY(screens.ready());
        QSignalSpy started(&SoundEmbed::player(), &SoundEffectPlayer::started);
        screens.show(QStringLiteral("PollScreen"));
        // The half second runs from the moment the question is read, so the test waits for the
        // text itself and not for a change on the screen.
        QVERIFY(spinUntil([] { return !poll()->poll().welshQuestion.isEmpty(); }, 10000, 0));
        const auto spoken = [&] {
            // Looks through all the sounds started so far, because the screen may play others and
            // a plain count would not tell them apart.
            for (const QList<QVariant> &call : started) {
                if (call.at(1).toUrl().toString().contains(QStringLiteral("c_week_question")))
                    return true;
            }
            return false;
        };
        spinUntil([&] { return server.requestCount("/app/wufoo/wufoo_answers.php") > 0; }, 2000, 0);
        // Silent at 499 ms and spoken at 500 ms, which fixes the delay to the millisecond.
        screens.advance(499);
        QVERIFY(!spoken());
        screens.advance(1);
        QVERIFY(spoken());
    }

    void noConnectionOffersTheMenuOrAFreshTry_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("next");
        QTest::newRow("try again") << "confirm_btn" << "PollScreen";
        QTest::newRow("menu") << "back_btn" << "MenuScreen";
    }
    void noConnectionOffersTheMenuOrAFreshTry()
    {
        QFETCH(QString, button);
        QFETCH(QString, next);
        HttpTestServer server;
        const QString base = server.url(QStringLiteral("app/"));
        server.stop(); // nothing listens there any more
        ScreenFixture screens(base);
        QVERIFY(screens.ready());
        State *first = screens.show(QStringLiteral("PollScreen"));
        QVERIFY(spinUntil([] { return clip(QStringLiteral("GenericMessage")) != nullptr; }));
        QVERIFY(!clip(QStringLiteral("LoaderScreen")));
        QVERIFY(!clip(QStringLiteral("answer1MC"))->isVisible());
        // The home button is under the dialog: a tap there reaches the dialog, not the button.
        screens.tap(clip(QStringLiteral("HomeBtn")));
        QCOMPARE(ScreenFixture::current(), first);
        // The button is looked up inside the dialog, so a clip of the same name elsewhere on the
        // screen cannot be tapped by mistake.
        screens.tap(clip(QStringLiteral("GenericMessage"))->childClip(button));
        QCOMPARE(ScreenFixture::currentName(), next);
        // After "try again" the name is the same as before, so only the pointer shows that the
        // screen was replaced. The old pointer is compared but not followed, as that screen may be
        // gone.
        QVERIFY(ScreenFixture::current() != first);
        if (next == QLatin1String("PollScreen")) // a fresh screen fetching anew
            QVERIFY(clip(QStringLiteral("LoaderScreen")));
    }

    // A server that sends the question but then answers without end, too much or a byte at a
    // time: the no-connection dialog, not a screen waiting for ever or holding the whole body.
    void hostileAnswersEndInTheDialog_data()
    {
        using D = HttpTestServer::Delivery;
        QTest::addColumn<QString>("hostile");
        QTest::addColumn<int>("delivery");
        // The delivery is stored as an int, a type that test columns accept without registration,
        // and is cast back in the test.
        QTest::newRow("1 GB answers without a length") << "/app/wufoo/wufoo_answers.php" << int(D::Stream);
        QTest::newRow("1 GB answers declared") << "/app/wufoo/wufoo_answers.php" << int(D::Huge);
        QTest::newRow("trickled answers") << "/app/wufoo/wufoo_answers.php" << int(D::Trickle);
        QTest::newRow("1 GB question") << "/app/wufoo/wufoo_data.php" << int(D::Stream);
        QTest::newRow("trickled question") << "/app/wufoo/wufoo_data.php" << int(D::Trickle);
    }
    void hostileAnswersEndInTheDialog()
    {
        QFETCH(QString, hostile);
        QFETCH(int, delivery);
        HttpTestServer server;
        // BRAMBLE_SOURCE_DIR must be a string literal set by the build, because it is joined to
        // the path at compile time.
        QFile question(QStringLiteral(BRAMBLE_SOURCE_DIR "/xml/wufoo.xml"));
        QVERIFY(question.open(QIODevice::ReadOnly));
        server.setReply("/app/wufoo/wufoo_data.php", question.readAll());
        server.setReply("/app/wufoo/wufoo_answers.php", "<Entries/>");
        // Both addresses have a good reply by now, and this changes the delivery of one of them,
        // so each row has a single misbehaving document.
        server.setDelivery(hostile.toStdString(), HttpTestServer::Delivery(delivery), 1024LL * 1024 * 1024);
        ScreenFixture screens(server.url(QStringLiteral("app/")));
        QVERIFY(screens.ready());
        screens.show(QStringLiteral("PollScreen"));
        // A trickled body stays small, so those rows depend on time running out and not on size.
        // That is why this wait is longer than the others given in the file.
        QVERIFY(spinUntil([] { return clip(QStringLiteral("GenericMessage")) != nullptr; }, 30000, 50));
        QVERIFY(!clip(QStringLiteral("answer1MC"))->isVisible());
        // The server may have written more than the app accepted, since data also sits in network
        // buffers. The extra 32 MB allows for that while still showing that the transfer was cut
        // short.
        QVERIFY2(server.bytesSent(hostile.toStdString()) < Poll::MAX_ANSWERS_BYTES + 32 * 1024 * 1024,
                 qPrintable(QString::number(server.bytesSent(hostile.toStdString()))));
    }

private:
    // Belongs to the test object, so it keeps running between tests and holds its poll and votes
    // until setPoll replaces them.
    TestContentServer m_server;
};

QTEST_MAIN(TestPollScreen)
#include "tst_poll_screen.moc"
