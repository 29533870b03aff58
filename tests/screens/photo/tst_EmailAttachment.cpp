/*
 * Drives EmailAttachment against two kinds of local server and watches its success and failure
 * signals. Most tests script the upload and mail replies on an HttpTestServer, call sendEmail,
 * spin the event loop until a signal arrives, then inspect the recorded requests. The last one
 * runs the content server itself and reads the mail back through its admin command. Signal spies
 * have to be attached before sendEmail, because a refused call reports its failure before it
 * returns. The sending switch in Save is shared by all tests, so it is set again before each one.
 */
#include "TestContentServer.h"
#include "common/HttpTestServer.h"
#include "common/Spin.h"
#include "core/Save.h"
#include "platform/io/Ticker.h"
#include "screens/photo/EmailAttachment.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both addresses get through sendEmail's checks, so a refusal row can swap out one of them and
// leave the other valid.
const QString FRIEND = QStringLiteral("best.friend@example.org");
const QString CHILD = QStringLiteral("young.viewer@example.org");

// The form fields of a URL-encoded body, decoded ("+" is not a space in what the app sends).
QMap<QString, QString> fieldsOf(const std::string &body)
{
    // A repeated name overwrites the earlier value, so the size of the map counts distinct names.
    // Each pair is cut at its first '=', which leaves any later one in the value.
    QMap<QString, QString> fields;
    for (const QByteArray &pair : QByteArray::fromStdString(body).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(eq))),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1))));
    }
    return fields;
}

// A real JPEG of exactly `size` bytes: comment segments after the start marker make up the rest.
QByteArray jpegOfSize(qint64 size)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 50);
    QByteArray padding;
    // Zero or negative when the encoded picture already has the wanted size or more. The loop is
    // then skipped and the picture comes back unpadded, as with the 100-byte rows below.
    qint64 left = size - jpeg.size();
    while (left > 0) {
        // 65537 is the largest comment segment: two marker bytes plus the 65535 that its 16-bit
        // length field can express.
        qint64 segment = std::min<qint64>(left, 65537);
        // A segment needs at least 4 bytes, marker and length, so a remainder of 1 to 3 could not
        // be filled. With 65539 left, 65537 would leave 2; taking 65533 leaves 6, which makes a
        // valid last segment.
        if (left - segment > 0 && left - segment < 4)
            segment -= 4;
        const int length = int(segment - 2);
        // The length is stored high byte first and counts its own two bytes but not the marker. A
        // segment of 300 bytes has length 298, written 01 2A, followed by 296 filler bytes.
        padding += QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF) + QByteArray(length - 2, 'x');
        left -= segment;
    }
    return jpeg.left(2) + padding + jpeg.mid(2);
}

// Returns the full path, or an empty string if the file can't be opened or the write comes up
// short. The file is closed on return, before the path is used.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

// Counts both signals of one EmailAttachment. Create it before calling sendEmail, or a failure
// reported during the call is missed. Tests compare the total as well, so a second signal of
// either kind shows up.
struct Outcome
{
    explicit Outcome(EmailAttachment &email)
        : success(&email, &EmailAttachment::email_success), failed(&email, &EmailAttachment::email_failed)
    {
    }
    int total() const { return int(success.count() + failed.count()); }
    QSignalSpy success;
    QSignalSpy failed;
};

} // namespace

// One upload-and-mail exchange: what goes over the wire, how the replies are read, the size
// limit against the content server, and exactly one outcome per call.
class TestEmailAttachment : public QObject
{
    Q_OBJECT
    QTemporaryDir m_storage;
private slots:
    void initTestCase()
    {
        // The saved data (whether sending is on) lives in a folder of the suite's own.
        qputenv("BRAMBLE_STORAGE", m_storage.path().toUtf8());
        // Comes after the variable is set, so that saved data opened from here on finds the
        // suite's folder already named.
        Save::closeForTesting();
    }
    void init()
    {
        Ticker::instance().setManual();
        // Runs before each data row too, which undoes the row that switches sending off.
        Save::setSending(true);
    }

    void uploadsThenMailsInTheServersFormat()
    {
        HttpTestServer server;
        server.setReply("/app/php/upload.php", "fileName=photo_20261224_0a1b.jpg", 200, "application/x-www-form-urlencoded");
        server.setReply("/app/php/send.php", "1", 200, "text/plain");
        QTemporaryDir dir;
        const QByteArray picture = jpegOfSize(5000);
        const QString path = writeFile(dir, QStringLiteral("bramble_1766545200000.jpg"), picture);
        EmailAttachment email;
        email.setBase(server.url(QStringLiteral("app/")));
        Outcome outcome(email);
        // Contains the characters that have a meaning of their own in a URL-encoded body, so a
        // missed escape would split or alter the field.
        const QString subject = QStringLiteral("Llun & photo = 1+1 100% ?#");
        email.sendEmail(FRIEND, CHILD, QString(), subject, path, QStringLiteral("false"));
        // With valid input nothing is reported during the call; the outcome needs the event loop
        // to run.
        QCOMPARE(outcome.total(), 0);
        QVERIFY(spinUntil([&] { return outcome.total() > 0; }));
        QCOMPARE(outcome.success.count(), 1);
        const auto requests = server.requests();
        QCOMPARE(int(requests.size()), 2);
        const auto &upload = requests[0];
        QCOMPARE(upload.path, std::string("/app/php/upload.php"));
        // Only the start is compared, since a multipart content type goes on with a boundary.
        QVERIFY(upload.contentType.rfind("multipart/form-data", 0) == 0);
        QCOMPARE(int(upload.parts.size()), 1);
        // Checked first because at() throws if the field is absent.
        QVERIFY(upload.parts.count(EmailAttachment::UPLOAD_FIELD.toStdString()));
        const auto &part = upload.parts.at(EmailAttachment::UPLOAD_FIELD.toStdString());
        QCOMPARE(part.fileName, std::string("bramble_1766545200000.jpg"));
        QCOMPARE(QByteArray::fromStdString(part.content), picture);

        const auto &mail = requests[1];
        QCOMPARE(mail.path, std::string("/app/php/send.php"));
        QCOMPARE(mail.contentType, std::string("application/x-www-form-urlencoded"));
        // Looks at the raw body because fieldsOf leaves a bare "+" alone: "1+1" and "1%2B1" decode
        // to the same text, so the subject comparison below can't tell them apart.
        QVERIFY(mail.body.find("1%2B1") != std::string::npos);
        const QMap<QString, QString> fields = fieldsOf(mail.body);
        QCOMPARE(fields.value(QStringLiteral("to_email")), FRIEND);
        QCOMPARE(fields.value(QStringLiteral("from_email")), CHILD);
        QCOMPARE(fields.value(QStringLiteral("message")), QStringLiteral(" ")); // an empty message is one space
        QCOMPARE(fields.value(QStringLiteral("subject")), subject);
        // The name comes from the upload reply, not from the local file, which ties the second
        // request to the first.
        QCOMPARE(fields.value(QStringLiteral("attachment")), QStringLiteral("photo_20261224_0a1b.jpg"));
        QCOMPARE(fields.value(QStringLiteral("include_glimmet")), QStringLiteral("false"));
        // Together with the six values above, this rules out extra fields.
        QCOMPARE(fields.size(), 6);
    }

    void readsTheStoredName_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("name");
        QTest::newRow("alone") << QByteArray("fileName=photo_1.jpg") << QStringLiteral("photo_1.jpg");
        // The name is found between other fields and percent-decoded: %5F becomes an underscore.
        QTest::newRow("among others") << QByteArray("status=ok&fileName=photo%5F2.jpg&x=1") << QStringLiteral("photo_2.jpg");
        QTest::newRow("a line break after it") << QByteArray("fileName=photo_3.jpg\n") << QStringLiteral("photo_3.jpg");
        QTest::newRow("absent") << QByteArray("error=too_big") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void readsTheStoredName()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, name);
        QCOMPARE(EmailAttachment::fileNameOf(reply), name);
    }

    // Only a mail reply of exactly "1" counts as success; unlike the stored name, it is not
    // trimmed, so "1\r\n" fails. The last two rows offer a mail reply of "1" that must never be
    // fetched: without a stored picture, no mail request goes out.
    void repliesOtherThanOneFail_data()
    {
        QTest::addColumn<QByteArray>("uploadReply");
        QTest::addColumn<int>("uploadStatus");
        QTest::addColumn<QByteArray>("mailReply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("mailRequests");
        QTest::newRow("1") << QByteArray("fileName=a.jpg") << 200 << QByteArray("1") << true << 1;
        QTest::newRow("0") << QByteArray("fileName=a.jpg") << 200 << QByteArray("0") << false << 1;
        QTest::newRow("1 and a line break") << QByteArray("fileName=a.jpg") << 200 << QByteArray("1\r\n") << false << 1;
        QTest::newRow("empty mail reply") << QByteArray("fileName=a.jpg") << 200 << QByteArray() << false << 1;
        QTest::newRow("upload refused") << QByteArray("error=not_jpeg") << 415 << QByteArray("1") << false << 0;
        QTest::newRow("upload without fileName") << QByteArray("ok") << 200 << QByteArray("1") << false << 0;
    }
    void repliesOtherThanOneFail()
    {
        QFETCH(QByteArray, uploadReply);
        QFETCH(int, uploadStatus);
        QFETCH(QByteArray, mailReply);
        QFETCH(bool, success);
        QFETCH(int, mailRequests);
        HttpTestServer server;
        server.setReply("/app/php/upload.php", uploadReply, uploadStatus, "application/x-www-form-urlencoded");
        server.setReply("/app/php/send.php", mailReply, 200, "text/plain");
        QTemporaryDir dir;
        EmailAttachment email;
        email.setBase(server.url(QStringLiteral("app/")));
        Outcome outcome(email);
        email.sendEmail(FRIEND, CHILD, QStringLiteral("Woof"), QStringLiteral("Hi"),
                        writeFile(dir, QStringLiteral("bramble_1.jpg"), jpegOfSize(3000)), QStringLiteral("true"));
        QVERIFY(spinUntil([&] { return outcome.total() > 0; }));
        // The condition is never true, so this just runs the event loop for a while, giving a
        // second outcome or a stray request time to appear before the counts are compared.
        spinUntil([] { return false; }, 100);
        QCOMPARE(outcome.total(), 1);
        QCOMPARE(outcome.success.count(), success ? 1 : 0);
        QCOMPARE(server.requestCount("/app/php/send.php"), mailRequests);
    }

    // Each row spoils one condition and keeps the others valid, so the refusal can be put down to
    // that condition.
    void refusalsComeBeforeTheCallReturns_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("from");
        QTest::addColumn<qint64>("fileSize"); // -1: no file
        QTest::addColumn<bool>("sending");
        QTest::newRow("refused friend") << QStringLiteral("friend@example") << CHILD << qint64(100) << true;
        QTest::newRow("refused sender") << FRIEND << QStringLiteral("a@example.org") << qint64(100) << true;
        QTest::newRow("no file") << FRIEND << CHILD << qint64(-1) << true;
        // The limit itself is already refused; the largest accepted picture is one byte smaller,
        // which the content server test sends.
        QTest::newRow("2,048,000 bytes") << FRIEND << CHILD << qint64(EmailAttachment::MAX_SIZE) << true;
        QTest::newRow("sending switched off") << FRIEND << CHILD << qint64(100) << false;
    }
    void refusalsComeBeforeTheCallReturns()
    {
        QFETCH(QString, to);
        QFETCH(QString, from);
        QFETCH(qint64, fileSize);
        QFETCH(bool, sending);
        Save::setSending(sending);
        HttpTestServer server;
        QTemporaryDir dir;
        // A negative size gives a path in the empty folder at which no file was created.
        const QString path = fileSize < 0 ? dir.filePath(QStringLiteral("missing.jpg"))
                                          : writeFile(dir, QStringLiteral("bramble_1.jpg"), jpegOfSize(fileSize));
        EmailAttachment email;
        email.setBase(server.url(QStringLiteral("app/")));
        Outcome outcome(email);
        email.sendEmail(to, from, QStringLiteral("Woof"), QStringLiteral("Hi"), path, QStringLiteral("false"));
        // Compared with no event loop run in between, so the failure must have been emitted inside
        // sendEmail. The wait that follows then shows that no second outcome and no request come
        // later.
        QCOMPARE(outcome.failed.count(), 1);
        spinUntil([] { return false; }, 100);
        QCOMPARE(outcome.total(), 1);
        QCOMPARE(server.totalRequests(), 0);
    }

    void theContentServerTakesAPictureJustUnderTheLimit()
    {
        TestContentServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QTemporaryDir dir;
        const QByteArray picture = jpegOfSize(EmailAttachment::MAX_SIZE - 1);
        // Confirms the padding hit the size exactly, so a failure further down can't come from a
        // picture of the wrong size.
        QCOMPARE(picture.size(), EmailAttachment::MAX_SIZE - 1);
        EmailAttachment email;
        email.setBase(server.baseUrlString());
        Outcome outcome(email);
        email.sendEmail(FRIEND, CHILD, QStringLiteral("Bramble, look + see!"), QStringLiteral("Llun"),
                        writeFile(dir, QStringLiteral("bramble_2.jpg"), picture), QStringLiteral("false"));
        // Allows more time than the other tests, as about 2 MB go through a real server here.
        QVERIFY(spinUntil([&] { return outcome.total() > 0; }, 20000));
        QCOMPARE(outcome.success.count(), 1);
        QString output;
        QVERIFY(server.runAdmin({QStringLiteral("outbox"), QStringLiteral("show"), QStringLiteral("1")}, &output));
        // A form decoder turns a bare "+" into a space, so the message reads like this in the
        // outbox only if the plus was escaped on the way.
        QVERIFY2(output.contains(QStringLiteral("look + see!")), qPrintable(output));
        QVERIFY2(output.contains(email.fileName()), qPrintable(output));
    }
};

// No GUI application is needed: QImage can draw and encode the test pictures without one.
QTEST_GUILESS_MAIN(TestEmailAttachment)
#include "tst_EmailAttachment.moc"
