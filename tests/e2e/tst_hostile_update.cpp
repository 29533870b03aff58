// The menu's texts when the content update meets a hostile server: one that lists every
// document at 999999999 and serves an empty document for each (a small HTTP server inside the
// test on 127.0.0.1) leaves every label, and the project's content server still counts after
// it; a device that stored such documents before is mended by the real server's lower numbers.
#include "AppSession.h"
#include "common/HttpTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList LABELS = {"poll", "about", "game", "pimp", "video", "send"};
const QStringList DOCUMENTS = {"lang_en", "lang_cy", "en-vod", "cy-vod", "settings", "games", "wufoo"};

// The menu's labels as the shipped language document gives them.
QStringList shippedLabels(const QString &language)
{
    QFile file(QStringLiteral(BRAMBLE_SOURCE_DIR "/xml/lang_%1.xml").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList labels;
    for (const QString &label : LABELS) {
        const QRegularExpression key(QStringLiteral("<%1_button>([^<]*)</%1_button>").arg(label));
        labels << key.match(text).captured(1);
    }
    return labels;
}

// The menu's labels as the child sees them.
QStringList shownLabels(AppSession &app)
{
    QStringList labels;
    for (const QString &label : LABELS) {
        const QJsonArray nodes = app.send({{"cmd", "find"}, {"name", label + "_btn_lbl"}}).value("nodes").toArray();
        labels << (nodes.isEmpty() ? QStringLiteral("(none)") : nodes.first().toObject().value("text").toString());
    }
    return labels;
}

QByteArray versions(const QString &number)
{
    QByteArray xml = "<versions>";
    for (const QString &name : DOCUMENTS)
        xml += "<version xml=\"" + name.toUtf8() + "\" timestamp=\"" + number.toUtf8() + "\"/>";
    return xml + "</versions>";
}

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestHostileUpdate : public QObject
{
    Q_OBJECT
private slots:
    void anEmptyUpdateNeverBlanksTheMenu()
    {
        const QStringList english = shippedLabels("en");
        QVERIFY(!english.contains(QString()));
        QTemporaryDir storage;
        HttpTestServer hostile;
        hostile.setReply("/app/xml/versions.xml", versions("999999999"));
        for (const QString &name : DOCUMENTS)
            hostile.setReply(("/app/xml/" + name + ".xml").toStdString(), "<xml/>");

        AppSession::Options options;
        options.language = QStringLiteral("en");
        options.storage = storage.path();
        options.environment.insert(QStringLiteral("BRAMBLE_CONTENT_SERVER"), hostile.url(QStringLiteral("app/")));
        {
            AppSession app(options);
            QVERIFY2(app.start(), qPrintable(app.errorString()));
            QVERIFY2(app.waitForScreen("MenuScreen", 30000), qPrintable(app.errorString()));
            QCOMPARE(hostile.requestCount("/app/xml/lang_en.xml"), 1);
            QCOMPARE(shownLabels(app), english);
            QVERIFY(app.quit());
        }

        // The project's content server, at the shipped numbers: nothing to fetch, the same labels.
        options.environment = QProcessEnvironment();
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen", 30000), qPrintable(app.errorString()));
        QCOMPARE(shownLabels(app), english);
        QVERIFY2(app.log().contains("[ UpdateScreen ] Nothing new"), qPrintable(app.log().left(3000)));
    }

    void theRealServerMendsADevice()
    {
        const QStringList welsh = shippedLabels("cy");
        QVERIFY(!welsh.contains(QString()));
        // What an earlier version of the app kept from such a server.
        QTemporaryDir storage;
        QVERIFY(write(storage.filePath("xml/versions.xml"), versions("999999999")));
        for (const QString &name : DOCUMENTS)
            QVERIFY(write(storage.filePath("xml/" + name + ".xml"), "<xml/>"));

        AppSession::Options options;
        options.language = QStringLiteral("cy");
        options.storage = storage.path();
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen", 30000), qPrintable(app.errorString()));
        QCOMPARE(shownLabels(app), welsh);
    }
};

QTEST_GUILESS_MAIN(TestHostileUpdate)
#include "tst_hostile_update.moc"
