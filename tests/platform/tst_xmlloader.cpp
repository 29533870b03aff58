/*
 * Loads the same small document from a path, a file URL and a local web server, and checks that
 * good XML ends in one success signal and anything else in one failure signal. It then covers
 * where relative paths lead and what parsing and writing back keep of a text. Loading is
 * asynchronous: signal spies are attached before load() and read after a wait.
 */
#include "common/HttpTestServer.h"
#include "common/Spin.h"
#include "platform/io/Storage.h"
#include "platform/io/XmlLoader.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The platform's XML loader: paths (relative ones under the installed folder), file and http URLs.
class TestXmlLoader : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void relativePathsResolveUnderTheAppFolder();
    void serialiseKeepsOnlyTheParsedNodes();
};

void TestXmlLoader::load_data()
{
    QTest::addColumn<QString>("where");  // "file", "fileurl" or "http"
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ok");
    const QByteArray good = "<?xml version=\"1.0\"?><xml><gain>85</gain></xml>";
    QTest::newRow("file") << "file" << good << 200 << true;
    QTest::newRow("file URL") << "fileurl" << good << 200 << true;
    QTest::newRow("http") << "http" << good << 200 << true;
    // A fourth value of the first column: it leads to a name in the temporary folder that is never
    // written.
    QTest::newRow("file missing") << "missing" << QByteArray() << 200 << false;
    // The last 6 bytes are the closing tag of the root, so the document stays open.
    QTest::newRow("file cut short") << "file" << good.left(good.size() - 6) << 200 << false;
    QTest::newRow("file empty") << "file" << QByteArray() << 200 << false;
    // A declaration alone has no root element and counts as a failure.
    QTest::newRow("file declaration only") << "file" << QByteArray("<?xml version=\"1.0\"?>") << 200 << false;
    QTest::newRow("http not XML") << "http" << QByteArray("<html><body>Oops") << 200 << false;
    // The body is good XML, so only the status can make this fail.
    QTest::newRow("http 404") << "http" << good << 404 << false;
}

void TestXmlLoader::load()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, text);
    QFETCH(int, status);
    QFETCH(bool, ok);

    QTemporaryDir dir;
    const QString path = dir.filePath("doc.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    HttpTestServer server;
    // File and server are both set up in every row; the location chosen below decides which one is
    // used, and the status matters only for http.
    server.setReply("/app/xml/doc.xml", text, status);

    QString location = path;
    if (where == "fileurl")
        location = QUrl::fromLocalFile(path).toString();
    else if (where == "http")
        location = server.url("app/xml/doc.xml");
    else if (where == "missing")
        location = dir.filePath("none.xml");

    XmlLoader loader(location);
    QSignalSpy complete(&loader, &XmlLoader::complete);
    QSignalSpy failed(&loader, &XmlLoader::failed);
    loader.load();
    // Never inside load(), so listeners connected just after it still hear the outcome.
    QCOMPARE(complete.count() + failed.count(), 0);
    QVERIFY(loader.isLoading());
    // Waits for either signal, so a wrong outcome shows up in the counts below and not as a
    // time-out.
    QVERIFY(spinUntil([&] { return complete.count() + failed.count() > 0; }));
    QVERIFY(!loader.isLoading());
    QCOMPARE(complete.count(), ok ? 1 : 0);
    QCOMPARE(failed.count(), ok ? 0 : 1);
    // The document and the error text exclude each other: success leaves a document and no text,
    // failure a text and no document.
    QCOMPARE(loader.document() != nullptr, ok);
    QCOMPARE(loader.errorText().isEmpty(), ok);
    if (ok)
        QCOMPARE(QString(loader.document()->document_element().child_value("gain")), QStringLiteral("85"));
}

void TestXmlLoader::relativePathsResolveUnderTheAppFolder()
{
    QCOMPARE(XmlLoader::resolvePath("xml/games.xml"), Storage::appFile("xml/games.xml"));
    XmlLoader loader("xml/games.xml");
    QSignalSpy complete(&loader, &XmlLoader::complete);
    loader.load();
    // This wait would miss a signal sent from inside load(); it works because the outcome comes
    // later.
    QVERIFY(complete.wait(5000));
    QCOMPARE(QString(loader.document()->document_element().name()), QStringLiteral("xml"));
}

void TestXmlLoader::serialiseKeepsOnlyTheParsedNodes()
{
    // The literal is split before the "d", which is a hex digit and would otherwise join the \xA2
    // escape.
    const QByteArray text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- note -->\n"
                            "<xml>\n  <a>Y Promen\xC3\xA2" "d</a>\n  <blank> </blank>\n  <t>one<br/>two</t>\n</xml>\n";
    const XmlDocument document = XmlLoader::parse(text);
    QVERIFY(document);
    const QByteArray saved = XmlLoader::serialise(*document);
    // The byte order mark, the declaration, the comment and the blanks between elements are gone.
    // The single space that is all of <blank> stays, as does the text on both sides of <br/>.
    QCOMPARE(saved, QByteArray("<xml><a>Y Promen\xC3\xA2" "d</a><blank> </blank><t>one<br/>two</t></xml>"));
    // What is written reads back the same.
    QCOMPARE(XmlLoader::serialise(*XmlLoader::parse(saved)), saved);
}

QTEST_MAIN(TestXmlLoader)
#include "tst_xmlloader.moc"
