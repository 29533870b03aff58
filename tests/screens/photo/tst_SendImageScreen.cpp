/*
 * Drives the photo send form by taps and key presses on a stage and checks what reaches the
 * server. Server starts the project's content server with a mail sink and lists its uploads and
 * queued mails, while an HttpTestServer stands in where a test needs a fixed, slow or failing
 * reply. Form puts the screen on a stage and holds the helpers for filling, tapping and answering
 * dialogs. A send passes through the address check, the grown-up's gate, the terms if the box is
 * ticked, and then the upload and the mail, ending in a message dialog. The server's address
 * travels in an environment variable that has to be set before anything is sent.
 */
#include "PhotoFixture.h"
#include "SmtpSink.h"
#include "TestContentServer.h"
#include "common/HttpTestServer.h"
#include "common/Spin.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "platform/display/Bitmap.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/Storage.h"
#include "screens/photo/EmailAttachment.h"
#include "screens/photo/SendImageScreen.h"
#include "ui/ParentalGate.h"

#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QtTest>
#include <chrono>
#include <thread>

namespace {

// Both addresses have to pass the form's own check, or a send would stop before the gate.
const QString FRIEND = QStringLiteral("best.friend@example.org");
const QString CHILD = QStringLiteral("young.viewer@example.org");

QImage testPicture()
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the whole area is filled before the rectangle is
    // painted on it.
    picture.fill(QColor(40, 140, 220));
    QPainter painter(&picture);
    painter.fillRect(QRect(600, 300, 700, 500), QColor(250, 200, 40));
    return picture;
}

// The content server with a mail sink, and the server's own view of what arrived.
struct Server
{
    SmtpSink sink;
    TestContentServer server{QString(), {QStringLiteral("--smtp"), QString::fromStdString(sink.url())}};

    // The address is published only once the server is running. Callers must check the result,
    // since after a failed start the variable has not been set here.
    bool start()
    {
        if (!server.start())
            return false;
        qputenv("BRAMBLE_CONTENT_SERVER", server.baseUrlString().toUtf8());
        return true;
    }
    // One line per stored upload and per queued mail.
    QStringList lines(const QStringList &command) const
    {
        QString output;
        server.runAdmin(command, &output);
        QStringList out;
        for (const QString &line : output.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1Char('#')) || line.contains(QLatin1String("photo_")))
                out << line;
        return out;
    }
    QStringList uploads() const { return lines({QStringLiteral("uploads"), QStringLiteral("list")}); }
    QStringList mails() const { return lines({QStringLiteral("outbox"), QStringLiteral("list")}); }
};

// The fixture comes first because the form needs its stage. The form is held by a QPointer, which
// turns null when the screen is deleted; tests use that to see that it has gone.
struct Form
{
    PhotoFixture fixture;
    QPointer<SendImageScreen> form;

    explicit Form(QSize size = {1920, 1080}, const QString &language = Lang::LANG_EN) : fixture(size, language)
    {
        // This picture is static and shared by the whole process, so it is set anew before the
        // screen is made and no test inherits the one before.
        StickerScreen::final_bmd = testPicture();
        form = new SendImageScreen;
        fixture.stage().addChild(form);
        fixture.advance(0);
    }
    Clip *part(const QString &name) const { return form->window()->childClip(name); }
    TextField *field(const QString &name) const { return form->window()->textField(name); }
    // Presses at the node's centre on the stage instead of calling the node, so the press takes
    // the same way through the stage as a pointer's would.
    void tap(DisplayObject *node)
    {
        fixture.stage().click(PhotoFixture::centreOf(node));
        fixture.advance(0);
    }
    // Sets the texts directly, past the keyboard; typing has a test of its own.
    void fill(const QString &to, const QString &from)
    {
        field(QStringLiteral("to_txt"))->setPlainText(to);
        field(QStringLiteral("from_txt"))->setPlainText(from);
    }
    // The dialog on the form of that symbol, or null.
    Clip *dialog(const QString &symbol) const { return qobject_cast<Clip *>(form->findDescendant(symbol)); }
    // A failed QVERIFY leaves only this helper, not the test that called it, but the failure is
    // still recorded. The steps after the tap give the dialog time to close, so callers can check
    // for the next state straight away.
    void choose(const QString &symbol, const char *button)
    {
        Clip *window = dialog(symbol);
        QVERIFY(window);
        tap(window->button(QString::fromLatin1(button)));
        fixture.advance(10);
    }
    // The stage is advanced on each poll, so the form keeps running while the reply is awaited. A
    // false result means that the time ran out, so callers wrap this in QVERIFY.
    bool waitForDialog(const QString &symbol)
    {
        return spinUntil([&] {
            fixture.advance(0);
            return dialog(symbol) != nullptr;
        }, 20000);
    }
    // A gate that can still be found but is no longer on the stage counts as closed.
    ParentalGate *gate() const
    {
        auto *gate = qobject_cast<ParentalGate *>(form->findDescendant(QStringLiteral("ParentalGate")));
        return gate && gate->isOnStage() ? gate : nullptr;
    }
    // Taps the open gate's keys: its answer, or three keys that are not; false without a gate.
    bool answerGate(bool right = true)
    {
        ParentalGate *open = gate();
        if (!open)
            return false;
        // Digits and keypad are copied before the first tap, so the taps follow one question from
        // start to end. Reversing the digits for a wrong answer keeps them all on the keypad, so
        // each tap still finds its key.
        QList<int> digits = open->question().digits();
        if (!right)
            std::reverse(digits.begin(), digits.end());
        const QList<int> keypad = open->question().keypad();
        // Keys are numbered from 1 while positions in the list start at 0: a digit at position 4
        // is under key 5.
        for (int digit : digits)
            tap(open->key(int(keypad.indexOf(digit)) + 1));
        fixture.advance(10);
        return true;
    }
    bool loaderShown() const { return form->findDescendant(QStringLiteral("LoaderScreen")) != nullptr; }
    // Looks at the folder itself, so it also sees files that no form knows of. A folder that does
    // not exist gives an empty list, the same as one without pictures.
    QStringList pictureFiles() const
    {
        return QDir(Storage::privateFile(QStringLiteral("img"))).entryList({QStringLiteral("bramble_*.jpg")}, QDir::Files);
    }
};

// The thank-you panel's words.
QString thanks(Form &f)
{
    return f.part(QStringLiteral("send_confirm"))->textField(QStringLiteral("confirm_txt"))->text();
}

} // namespace

// The photo send form on a real stage, against the project's content server (with a mail
// sink) or, for replies the real server never gives, a small HTTP server.
class TestSendImageScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PhotoFixture::initOnce(); }
    // Runs after each test and each data row, failed ones included. The variable belongs to the
    // process, so without this the next form could be pointed at a server that has already
    // stopped.
    void cleanup() { qunsetenv("BRAMBLE_CONTENT_SERVER"); }

    void buildsTheForm_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("1920x1080 en") << QSize(1920, 1080) << Lang::LANG_EN;
        QTest::newRow("1024x768 en") << QSize(1024, 768) << Lang::LANG_EN;
        QTest::newRow("800x480 cy") << QSize(800, 480) << Lang::LANG_CY;
    }
    void buildsTheForm()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // The form is built before any text is looked up, because the fixture receives the
        // language and Lang::text is then asked for the same words.
        Form f(size, language);
        QCOMPARE(f.field(QStringLiteral("to_lbl"))->text(), Lang::text(QStringLiteral("send_to")));
        QCOMPARE(f.field(QStringLiteral("from_lbl"))->text(), Lang::text(QStringLiteral("send_from")));
        QCOMPARE(f.field(QStringLiteral("subject_txt"))->text(), Lang::text(QStringLiteral("send_image_subject_txt")));
        QVERIFY(f.field(QStringLiteral("message_txt"))->text().isEmpty());
        QVERIFY(f.field(QStringLiteral("error_txt"))->text().isEmpty());
        QVERIFY(!f.part(QStringLiteral("to_error"))->isVisible() && !f.part(QStringLiteral("from_error"))->isVisible());
        QVERIFY(!f.part(QStringLiteral("send_confirm"))->isVisible());
        Clip *tick = f.part(QStringLiteral("submit_confirm"));
        QCOMPARE(tick->currentFrame(), SendImageScreen::TICKED);
        QCOMPARE(tick->textField(QStringLiteral("submit_txt"))->text(), Lang::text(QStringLiteral("submit")));
        auto *title = qobject_cast<Clip *>(f.form->findDescendant(QStringLiteral("StickerSendTitle")));
        QCOMPARE(title->currentFrame(), language == Lang::LANG_EN ? 1 : 2);
        // The thank-you panel, shown later, stays clear below the title.
        Clip *thanks = f.part(QStringLiteral("send_confirm"));
        // Title and panel have different parents, so both are brought to scene coordinates before
        // the distance is taken. The required gap grows with the screen's scale, and half a pixel
        // is allowed for rounding.
        const double gap = thanks->mapRectToScene(thanks->bounds()).top() - title->mapRectToScene(title->bounds()).bottom();
        QVERIFY2(gap >= SendImageScreen::TITLE_GAP * Global::scaleFactor - 0.5, qPrintable(QString::number(gap)));

        // The preview sits in the holder, whole and inside it, and turns with it.
        Clip *holder = f.part(QStringLiteral("image_holder"));
        QVERIFY(holder->rotation() != 0);
        Bitmap *preview = f.form->preview();
        QCOMPARE(preview->parentItem(), holder);
        // Measured in the holder's coordinates, where the preview is upright. In scene coordinates
        // the turned holder would give a larger enclosing box and the comparison would mean
        // nothing.
        const QRectF inHolder = preview->mapRectToParent(preview->bounds());
        const QRectF area = holder->bounds();
        QVERIFY2(area.adjusted(-1, -1, 1, 1).contains(inHolder), qPrintable(QStringLiteral("%1 %2").arg(inHolder.width()).arg(area.width())));
        // The picture keeps its proportions, so it need not fill the holder both ways; touching in
        // width or in height shows that it is as large as it can be.
        QVERIFY(qAbs(inHolder.width() - area.width()) < 1 || qAbs(inHolder.height() - area.height()) < 1);

        // Send at the bottom-right corner, cancel beside it.
        const double m = 40 * Global::scaleFactor;
        Clip *send = f.form->sendButton();
        QCOMPARE(send->x() + send->width() + m, double(size.width()));
        QCOMPARE(send->y() + send->height() + m, double(size.height()));
        QCOMPARE(f.form->cancelButton()->x() + f.form->cancelButton()->width() + m, send->x());
        // The tick box toggles.
        f.tap(tick);
        QCOMPARE(tick->currentFrame(), SendImageScreen::UNTICKED);
        f.tap(tick);
        QCOMPARE(tick->currentFrame(), SendImageScreen::TICKED);
    }

    void typingWithTheKeyboardFillsAField()
    {
        Form f;
        TextField *to = f.field(QStringLiteral("to_txt"));
        to->setFocus();
        QCOMPARE(f.fixture.stage().focusItem(), to);
        for (const QChar ch : QStringLiteral("a+b@x.io")) {
            // The key code is 0, so the character can only come from the event's text. The plus
            // sign is accepted while typing; it is the check at sending that refuses it.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(&f.fixture.stage(), &press);
        }
        QCOMPARE(to->text(), QStringLiteral("a+b@x.io"));
        // Return adds no line break to an address; typing goes on at its end.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(&f.fixture.stage(), &enter);
        // Pending events are handled before the next key, so anything the Return key has set off
        // is done by then. The m landing after io shows that the cursor is still at the end.
        QCoreApplication::processEvents();
        QKeyEvent more(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("m"));
        QCoreApplication::sendEvent(&f.fixture.stage(), &more);
        QCoreApplication::processEvents();
        QCOMPARE(to->text(), QStringLiteral("a+b@x.iom"));
    }

    void untickedSendsOneMailToTheFriend()
    {
        Server server;
        QVERIFY2(server.start(), qPrintable(server.server.errorString()));
        Form f;
        // The box starts ticked, so this tap takes the show out: no terms, and one mail instead of
        // two.
        f.tap(f.part(QStringLiteral("submit_confirm")));
        f.fill(FRIEND, CHILD);
        f.tap(f.form->sendButton());
        QVERIFY(f.answerGate());
        QVERIFY(!f.dialog(QStringLiteral("TandCMC")));
        QVERIFY(f.loaderShown());
        QCOMPARE(f.form->sendButton()->opacity(), 0.5);
        // The message dialog marks the end of the exchange. Uploads, mails and leftover files are
        // counted after it, because before it the requests may still be under way.
        QVERIFY(f.waitForDialog(QStringLiteral("GenericMessage")));
        QVERIFY(!f.loaderShown());
        QCOMPARE(server.uploads().size(), 1);
        const QStringList mails = server.mails();
        QCOMPARE(mails.size(), 1);
        QVERIFY2(mails[0].contains(QStringLiteral("to ") + FRIEND) && mails[0].contains(QStringLiteral("glimmet false"))
                     && mails[0].contains(QStringLiteral("picture photo_")),
                 qPrintable(mails[0]));
        // The picture file was made only for sending: gone once the exchange is over.
        QVERIFY(f.pictureFiles().isEmpty());

        // Thanked for sending to the friend; the form is ready for another, without the show.
        QVERIFY(f.part(QStringLiteral("send_confirm"))->isVisible());
        QCOMPARE(thanks(f), Lang::text(QStringLiteral("confirm_txt_friend")));
        QVERIFY(!f.part(QStringLiteral("image_holder"))->isVisible());
        QVERIFY(f.field(QStringLiteral("to_txt"))->text().isEmpty());
        QVERIFY(!f.part(QStringLiteral("submit_confirm"))->isVisible());
        QCOMPARE(f.form->sendButton()->opacity(), 1.0);
        f.choose(QStringLiteral("GenericMessage"), "confirm_btn");
        QVERIFY(!f.dialog(QStringLiteral("GenericMessage")));

        // The mail leaves the server with the picture.
        QVERIFY(server.sink.waitFor(1, 20000));
        const SmtpSink::Message mail = server.sink.messages().front();
        // The sink records recipients in angle brackets. Comparing the whole list also proves that
        // nobody else was sent a copy.
        QCOMPARE(mail.recipients, std::vector<std::string>{"<" + FRIEND.toStdString() + ">"});
        QVERIFY(mail.data.find("image/jpeg") != std::string::npos);
    }

    void afterASuccessTheShowIsNotOfferedAgain()
    {
        Server server;
        QVERIFY(server.start());
        Form f;
        f.fill(FRIEND, CHILD);
        f.tap(f.form->sendButton());
        QVERIFY(f.answerGate());
        f.choose(QStringLiteral("TandCMC"), "confirm_btn");
        QVERIFY(f.waitForDialog(QStringLiteral("GenericMessage")));
        f.choose(QStringLiteral("GenericMessage"), "confirm_btn");
        // The box was left ticked, so the first press makes two mails, one to the friend and one
        // to the show.
        QCOMPARE(server.mails().size(), 2);
        QCOMPARE(thanks(f), Lang::text(QStringLiteral("confirm_txt")));

        // Only the friend's address is typed again. The first send cleared that field but left the
        // sender's, and the second send relies on it.
        f.field(QStringLiteral("to_txt"))->setPlainText(QStringLiteral("other.friend@example.org"));
        f.tap(f.form->sendButton());
        QVERIFY(f.answerGate());
        QVERIFY(!f.dialog(QStringLiteral("TandCMC")));
        QVERIFY(f.waitForDialog(QStringLiteral("GenericMessage")));
        const QStringList mails = server.mails();
        QCOMPARE(mails.size(), 3);
        QVERIFY2(mails[2].contains(QStringLiteral("to other.friend@example.org")) && mails[2].contains(QStringLiteral("glimmet false")),
                 qPrintable(mails[2]));
        // Two uploads for the first press, one per mail, and one for the second.
        QCOMPARE(server.uploads().size(), 3); // each exchange uploads the picture anew
        QVERIFY(f.pictureFiles().isEmpty());
        QCOMPARE(thanks(f), Lang::text(QStringLiteral("confirm_txt_friend")));
    }

    void tickedSendsToTheFriendThenTheShowAfterTheTerms()
    {
        Server server;
        QVERIFY(server.start());
        Form f;
        f.fill(FRIEND, CHILD);
        f.tap(f.form->sendButton());
        QVERIFY(f.answerGate());
        QVERIFY(f.dialog(QStringLiteral("TandCMC")));
        QVERIFY(!f.loaderShown());
        // The condition never holds, so this keeps events running for the whole time. A request
        // sent too early would get the chance to arrive before the uploads are counted.
        spinUntil([] { return false; }, 200);
        QCOMPARE(server.uploads().size(), 0);
        f.choose(QStringLiteral("TandCMC"), "confirm_btn");
        QVERIFY(f.loaderShown());
        QVERIFY(f.waitForDialog(QStringLiteral("GenericMessage")));
        QCOMPARE(server.uploads().size(), 2);
        const QStringList mails = server.mails();
        QCOMPARE(mails.size(), 2);
        // The friend's mail comes first and the show's second. Both carry the flag as true: it
        // tells that the show was chosen, not who receives that mail.
        QVERIFY2(mails[0].contains(QStringLiteral("to ") + FRIEND) && mails[0].contains(QStringLiteral("glimmet true")), qPrintable(mails[0]));
        QVERIFY2(mails[1].contains(QStringLiteral("to ") + BuildSettings::showMailbox()) && mails[1].contains(QStringLiteral("glimmet true")),
                 qPrintable(mails[1]));
    }

    void backingOutOfTheTermsSendsNothing()
    {
        Server server;
        QVERIFY(server.start());
        Form f;
        f.fill(FRIEND, CHILD);
        f.tap(f.form->sendButton());
        QVERIFY(f.answerGate());
        QCOMPARE(f.form->sendButton()->opacity(), 0.5);
        // Half opacity marks the button as busy from the press onwards. Backing out has to undo
        // that and accept presses again, or the form could not be used any more.
        f.choose(QStringLiteral("TandCMC"), "back_btn");
        QVERIFY(!f.dialog(QStringLiteral("TandCMC")));
        QCOMPARE(f.form->sendButton()->opacity(), 1.0);
        QVERIFY(f.form->sendButton()->mouseEnabled());
        spinUntil([] { return false; }, 300);
        QCOMPARE(server.uploads().size(), 0);
        QCOMPARE(server.mails().size(), 0);
        QVERIFY(f.pictureFiles().isEmpty());
        // Still usable: the next press asks again.
        f.tap(f.form->sendButton());
        // An earlier right answer is not remembered: each press goes through the gate again before
        // the terms.
        QVERIFY(f.answerGate());
        QVERIFY(f.dialog(QStringLiteral("TandCMC")));
    }

    // Nothing leaves the form until a grown-up answers the gate, which comes before the terms:
    // closing it, or three wrong answers, sends nothing and frees the button.
    void aGrownUpAnswersBeforeTheTerms_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed") << "close";
        QTest::newRow("three wrong answers") << "wrong";
    }
    void aGrownUpAnswersBeforeTheTerms()
    {
        QFETCH(QString, how);
        Server server;
        QVERIFY(server.start());
        Form f;
        f.fill(FRIEND, CHILD);
        f.tap(f.form->sendButton());
        QVERIFY(f.gate());
        QVERIFY(!f.dialog(QStringLiteral("TandCMC")));
        QCOMPARE(f.form->sendButton()->opacity(), 0.5);
        if (how == QLatin1String("close")) {
            f.tap(f.gate()->closeButton());
        } else {
            // answerGate returns false when no gate is open, so the loop also shows that the gate
            // stays up until the last permitted mistake.
            for (int i = 0; i < ParentalGate::MAX_WRONG; ++i)
                QVERIFY(f.answerGate(false));
        }
        f.fixture.advance(10);
        QVERIFY(!f.gate());
        QVERIFY(!f.dialog(QStringLiteral("TandCMC")));
        QCOMPARE(f.form->sendButton()->opacity(), 1.0);
        spinUntil([] { return false; }, 300);
        QCOMPARE(server.uploads().size(), 0);
        QCOMPARE(server.mails().size(), 0);
        QVERIFY(f.pictureFiles().isEmpty());

        // The same form then goes through a complete send, which shows that the refusal left
        // nothing behind: two mails, as the box is still ticked.
        f.tap(f.form->sendButton());
        QVERIFY(f.answerGate());
        QVERIFY(f.dialog(QStringLiteral("TandCMC")));
        f.choose(QStringLiteral("TandCMC"), "confirm_btn");
        QVERIFY(f.waitForDialog(QStringLiteral("GenericMessage")));
        QCOMPARE(server.mails().size(), 2);
    }

    // The check wants a dot in the domain, more than one character before the at sign, and no
    // plus. An empty address is refused as well, and both fields are marked in one go when both
    // are wrong.
    void aRefusedAddressMarksItsField_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("toRefused");
        QTest::addColumn<bool>("fromRefused");
        QTest::newRow("friend") << QStringLiteral("friend@example") << CHILD << true << false;
        QTest::newRow("own") << FRIEND << QStringLiteral("a@example.org") << false << true;
        QTest::newRow("both") << QStringLiteral("x") << QString() << true << true;
        QTest::newRow("a plus") << QStringLiteral("best+friend@example.org") << CHILD << true << false;
    }
    void aRefusedAddressMarksItsField()
    {
        QFETCH(QString, to);
        QFETCH(QString, from);
        QFETCH(bool, toRefused);
        QFETCH(bool, fromRefused);
        HttpTestServer server;
        qputenv("BRAMBLE_CONTENT_SERVER", server.url(QStringLiteral("app/")).toUtf8());
        Form f;
        f.tap(f.part(QStringLiteral("submit_confirm")));
        f.fill(to, from);
        // The gate is not answered here, since a refused address ends the attempt at once. The
        // zero requests further down confirm that nothing was sent.
        f.tap(f.form->sendButton());
        QCOMPARE(f.part(QStringLiteral("to_error"))->isVisible(), toRefused);
        QCOMPARE(f.part(QStringLiteral("from_error"))->isVisible(), fromRefused);
        QCOMPARE(f.field(QStringLiteral("error_txt"))->text(), Lang::text(QStringLiteral("send_error_txt")));
        QCOMPARE(f.form->sendButton()->opacity(), 1.0);
        QVERIFY(!f.loaderShown());
        spinUntil([] { return false; }, 200);
        QCOMPARE(server.totalRequests(), 0);
        QVERIFY(f.pictureFiles().isEmpty());
    }

    // Success is the reply "1" exactly; with a line break after it, it counts as a failure just
    // like "0". The last row has no server listening at all.
    void aFailedSendOffersARetryThatReadsTheFormAgain_data()
    {
        QTest::addColumn<QByteArray>("mailReply");
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("the mail script answers 0") << QByteArray("0") << false;
        QTest::newRow("the mail script answers 1 and a line break") << QByteArray("1\n") << false;
        QTest::newRow("no server") << QByteArray() << true;
    }
    void aFailedSendOffersARetryThatReadsTheFormAgain()
    {
        QFETCH(QByteArray, mailReply);
        QFETCH(bool, serverDown);
        HttpTestServer server;
        // The upload succeeds in the first two rows, so the failure comes from the mail step, when
        // a picture has already been stored.
        server.setReply("/app/php/upload.php", "fileName=photo_20261224_ab.jpg", 200, "application/x-www-form-urlencoded");
        server.setReply("/app/php/send.php", mailReply, 200, "text/plain");
        qputenv("BRAMBLE_CONTENT_SERVER", server.url(QStringLiteral("app/")).toUtf8());
        // Stopped only after its address has been published, so the form has a well-formed address
        // where nothing answers.
        if (serverDown)
            server.stop();
        Form f;
        f.tap(f.part(QStringLiteral("submit_confirm")));
        f.fill(FRIEND, CHILD);
        f.tap(f.form->sendButton());
        QVERIFY(f.answerGate());
        QVERIFY(f.waitForDialog(QStringLiteral("GenericMessage")));
        QVERIFY(!f.loaderShown());
        QVERIFY(f.pictureFiles().isEmpty()); // a failed exchange keeps no file either
        QCOMPARE(f.field(QStringLiteral("error_txt"))->text(), Lang::text(QStringLiteral("send_error_txt")));
        QVERIFY(!f.part(QStringLiteral("send_confirm"))->isVisible());
        QCOMPARE(f.form->sendButton()->opacity(), 1.0);
        Clip *dialog = f.dialog(QStringLiteral("GenericMessage"));
        QVERIFY(dialog->childClip(QStringLiteral("back_btn"))->isVisible());
        // Without a server a retry could not succeed, so this row only checks that the dialog can
        // be dismissed.
        if (serverDown) {
            f.choose(QStringLiteral("GenericMessage"), "back_btn");
            QVERIFY(!f.dialog(QStringLiteral("GenericMessage")));
            return;
        }
        // Corrected meanwhile, the retry sends what the form holds now.
        server.setReply("/app/php/send.php", "1", 200, "text/plain");
        f.field(QStringLiteral("from_txt"))->setPlainText(QStringLiteral("grown.up@example.org"));
        // The first attempt's requests are forgotten, so the counts of 1 below belong to the retry
        // alone.
        server.clearCounts();
        f.choose(QStringLiteral("GenericMessage"), "confirm_btn");
        // Trying again is another send: the gate asks again.
        QVERIFY(f.answerGate());
        QVERIFY(f.loaderShown());
        QVERIFY(f.waitForDialog(QStringLiteral("GenericMessage")));
        QVERIFY(f.part(QStringLiteral("send_confirm"))->isVisible());
        QCOMPARE(server.requestCount("/app/php/upload.php"), 1);
        QCOMPARE(server.requestCount("/app/php/send.php"), 1);
        bool seen = false;
        for (const auto &request : server.requests())
            if (request.path == "/app/php/send.php")
                seen = request.body.find("from_email=grown.up%40example.org") != std::string::npos;
        QVERIFY(seen);
    }

    // Leaving the form in the middle of an exchange deletes its picture file; files an
    // interrupted run left behind are cleared when the next form opens.
    void noPictureFileOutlivesItsExchange()
    {
        HttpTestServer server;
        // The slow reply holds the exchange open long enough to take the form away in the middle
        // of it. With an instant reply the file could be gone before it was ever counted.
        server.setHandler("/app/php/upload.php", [](const HttpTestServer::Request &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // still uploading when the form goes
            return HttpTestServer::Reply{200, "fileName=photo_1.jpg", "application/x-www-form-urlencoded"};
        });
        qputenv("BRAMBLE_CONTENT_SERVER", server.url(QStringLiteral("app/")).toUtf8());
        {
            Form f;
            f.tap(f.part(QStringLiteral("submit_confirm")));
            f.fill(FRIEND, CHILD);
            f.tap(f.form->sendButton());
            QVERIFY(f.answerGate());
            QVERIFY(f.loaderShown());
            QCOMPARE(f.pictureFiles().size(), 1);
            f.form->removeFromParent();
            // Checked with no waiting in between: the file has to go as part of removing the form,
            // not when the slow reply finally comes in.
            QVERIFY(f.pictureFiles().isEmpty());
            // Deleting the screen empties the QPointer, which then takes the second form below.
            delete f.form;

            // An earlier run stopped in the middle of a send: its file is still there.
            QFile left(Storage::privateFile(QStringLiteral("img/bramble_1234.jpg")));
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write("JPEG");
            left.close();
            QCOMPARE(f.pictureFiles().size(), 1);
            f.form = new SendImageScreen;
            f.fixture.stage().addChild(f.form);
            QVERIFY(f.pictureFiles().isEmpty());
        }
    }


    void cancelLeavesTheForm()
    {
        Form f;
        int left = 0;
        // The counter shows that leaving is announced exactly once, and at the tap itself. The
        // screen is deleted only during the steps that follow, when the QPointer turns null.
        f.form->signal.add([&left] { ++left; });
        f.tap(f.form->cancelButton());
        QCOMPARE(left, 1);
        f.fixture.advance(10);
        QVERIFY(!f.form);
    }

    void theEditorsSendButtonOpensTheForm()
    {
        PhotoFixture fixture;
        // The editor's picture is set before the editor is opened. Form is not used here, because
        // the editor has to create the send screen by itself.
        StickerScreen::photo_bmd = testPicture();
        StateManager::state<StickerScreen>();
        fixture.advance(100);
        auto *editor = fixture.current<StickerScreen>();
        QVERIFY(editor);
        fixture.stage().click(PhotoFixture::centreOf(qobject_cast<Clip *>(editor->findDescendant(QStringLiteral("CameraArrowBtn_forward")))));
        fixture.advance(10);
        QVERIFY(editor->options());
        fixture.stage().click(PhotoFixture::centreOf(editor->options()->button(QStringLiteral("email_btn"))));
        fixture.advance(10);
        auto *form = qobject_cast<SendImageScreen *>(editor->findDescendant(QStringLiteral("SendImageScreen")));
        QVERIFY(form);
        // The options panel closes while the form is open and comes back after cancel, so the user
        // returns to the place the form was opened from.
        QVERIFY(!editor->options());
        QVERIFY(!form->preview()->image().isNull());
        fixture.stage().click(PhotoFixture::centreOf(form->cancelButton()));
        fixture.advance(10);
        QVERIFY(editor->options());
        QVERIFY(!qobject_cast<SendImageScreen *>(editor->findDescendant(QStringLiteral("SendImageScreen"))));
    }
};

// Unlike the geometry tests, these need an application object, for the stage, its key events and
// the network replies.
QTEST_MAIN(TestSendImageScreen)
#include "tst_SendImageScreen.moc"
