// Watch and the weekly poll as a child meets them when the server misbehaves: a small HTTP
// server inside the test stands in for the content server on 127.0.0.1 and sends endless,
// huge, trickled and oversized replies. The child sees the no-connection dialog or the Wi-Fi
// sign on a tile, the transfer stops while it arrives, and the app's memory stays bounded.
#include "AppSession.h"
#include "common/HttpTestServer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

namespace {

using D = HttpTestServer::Delivery;
constexpr qint64 MB = 1024 * 1024;

// A figure of /proc/<pid>/status in KB (VmRSS, VmHWM), -1 when unreadable.
qint64 statusKb(qint64 pid, const char *field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Starts the peak (VmHWM) again from the present size.
void resetPeak(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

QByteArray feedOf(const QStringList &pictures)
{
    QJsonArray feed;
    for (int i = 0; i < pictures.size(); ++i)
        feed.append(QJsonObject{{"id", i + 1}, {"title", QStringLiteral("Video %1").arg(i + 1)}, {"thumbnail_large", pictures[i]}});
    return QJsonDocument(feed).toJson(QJsonDocument::Compact);
}

} // namespace

class TestHostileDownloads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QFile question(QStringLiteral(BRAMBLE_SOURCE_DIR "/xml/wufoo.xml"));
        QVERIFY(question.open(QIODevice::ReadOnly));
        m_question = question.readAll();
        // A picture of 5600 x 5600 pixels in a few tens of KB: one colour compresses well.
        QImage big(5600, 5600, QImage::Format_RGB32);
        big.fill(QColor(120, 180, 90));
        QBuffer buffer(&m_bigPicture);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(big.save(&buffer, "JPEG", 50));

        AppSession::Options options;
        options.language = QStringLiteral("en");
        options.environment.insert(QStringLiteral("BRAMBLE_CONTENT_SERVER"), m_server.url(QStringLiteral("app/")));
        m_app = std::make_unique<AppSession>(options);
        QVERIFY2(m_app->start(), qPrintable(m_app->errorString()));
        QVERIFY2(m_app->waitForScreen("MenuScreen", 30000), qPrintable(m_app->errorString()));
    }

    void hostileReplies_data()
    {
        QTest::addColumn<QString>("button");    // on the menu
        QTest::addColumn<QString>("hostile");   // the path that misbehaves
        QTest::addColumn<int>("delivery");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("pictures");      // tiles whose pictures are the hostile path (0: the feed is)
        QTest::addColumn<QString>("sign");      // what the child sees: GenericMessage or WiFiBtn
        QTest::addColumn<int>("waitMs");
        QTest::newRow("1 GB feed, no length") << "video_button" << "/app/vimeo/video_list.php" << int(D::Stream)
                                               << 1024 * MB << 0 << "GenericMessage" << 30000;
        QTest::newRow("1 GB feed, declared") << "video_button" << "/app/vimeo/video_list.php" << int(D::Huge)
                                             << 1024 * MB << 0 << "GenericMessage" << 30000;
        QTest::newRow("feed trickled") << "video_button" << "/app/vimeo/video_list.php" << int(D::Trickle) << qint64(0)
                                       << 0 << "GenericMessage" << 45000;
        QTest::newRow("1.5 GB thumbnail") << "video_button" << "/media/big.jpg" << int(D::Stream) << 1536 * MB << 1
                                          << "WiFiBtn" << 30000;
        QTest::newRow("20 thumbnails of 5600 x 5600") << "video_button" << "/media/big.jpg" << int(D::Whole) << qint64(0)
                                                      << 20 << "WiFiBtn" << 30000;
        QTest::newRow("1 GB poll answers") << "poll_button" << "/app/wufoo/wufoo_answers.php" << int(D::Stream)
                                           << 1024 * MB << 0 << "GenericMessage" << 30000;
    }

    void hostileReplies()
    {
        QFETCH(QString, button);
        QFETCH(QString, hostile);
        QFETCH(int, delivery);
        QFETCH(qint64, bytes);
        QFETCH(int, pictures);
        QFETCH(QString, sign);
        QFETCH(int, waitMs);

        const std::string path = hostile.toStdString();
        m_server.clearCounts();
        m_server.setReply("/app/wufoo/wufoo_data.php", m_question);
        m_server.setReply("/app/wufoo/wufoo_answers.php", "<Entries/>");
        const QString picture = m_server.url(QStringLiteral("media/big.jpg"));
        m_server.setReply("/app/vimeo/video_list.php", feedOf(QStringList(std::max(pictures, 1), picture)), 200,
                          "application/json");
        if (delivery == int(D::Whole))
            m_server.setReply(path, m_bigPicture, 200, "image/jpeg");
        else
            m_server.setDelivery(path, D(delivery), bytes);

        const qint64 pid = m_app->processId();
        QVERIFY2(m_app->send({{"cmd", "key"}, {"key", "Back"}}).value("ok").toBool(), "back key");
        QVERIFY2(m_app->waitForScreen("MenuScreen"), qPrintable(m_app->errorString()));
        QVERIFY(m_app->send({{"cmd", "wait"}, {"name", button}, {"timeout_ms", 10000}}).value("ok").toBool());
        const qint64 before = statusKb(pid, "VmRSS");
        resetPeak(pid);
        const QJsonArray found = m_app->send({{"cmd", "find"}, {"name", button}}).value("nodes").toArray();
        QVERIFY(!found.isEmpty());
        const QJsonObject tapped = m_app->tapWhenReady(found.first().toObject().value("path").toString());
        QVERIFY2(tapped.value("ok").toBool(), qPrintable(AppSession::text(tapped)));

        // What the child sees, in time: the dialog, or every hostile tile with the Wi-Fi sign.
        const int expected = pictures ? pictures : 1;
        QDeadlineTimer deadline(waitMs);
        QJsonArray signs;
        while (!deadline.hasExpired()) {
            signs = m_app->send({{"cmd", "find"}, {"name", sign}}).value("nodes").toArray();
            if (signs.size() >= expected)
                break;
            QTest::qWait(200);
        }
        const qint64 peak = statusKb(pid, "VmHWM");
        const qint64 sent = m_server.bytesSent(path);
        qInfo("%s: peak %lld MB (from %lld MB), %lld MB sent", QTest::currentDataTag(), peak / 1024, before / 1024,
              sent / MB);
        QVERIFY2(signs.size() == expected, qPrintable(QStringLiteral("%1 of %2 %3; log:\n%4")
                                                          .arg(signs.size()).arg(expected).arg(sign, m_app->log().right(2000))));
        if (sign == QLatin1String("GenericMessage")) {
            const QJsonObject dialog = m_app->send({{"cmd", "tree"}, {"path", signs.first().toObject().value("path")}}).value("root").toObject();
            QVERIFY2(QJsonDocument(dialog).toJson().contains("connected to the Internet"), qPrintable(QJsonDocument(dialog).toJson()));
        }
        // The transfer stopped while arriving (what the sockets' buffers hold aside), and the
        // app grew by far less than the body.
        if (bytes)
            QVERIFY2(sent < 64 * MB, qPrintable(QString::number(sent)));
        QVERIFY2(peak - before < 300 * 1024, qPrintable(QStringLiteral("grew from %1 KB to %2 KB").arg(before).arg(peak)));
    }

private:
    HttpTestServer m_server;
    QByteArray m_question;
    QByteArray m_bigPicture;
    std::unique_ptr<AppSession> m_app;
};

QTEST_GUILESS_MAIN(TestHostileDownloads)
#include "tst_hostile_downloads.moc"
