#include "common/HttpTestServer.h"
#include "common/Spin.h"
#include "content/Lang.h"
#include "content/UpdateScreen.h"
#include "content/DocumentShape.h"
#include "content/XMLUpdate.h"
#include "platform/io/BrambleError.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Storage.h"
#include "platform/io/Ticker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The content update at start-up against a real HTTP server on 127.0.0.1, with a private
// storage folder of its own for every case.
class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void update_data();
    void update();
    void versionsFailure_data();
    void versionsFailure();
    void raisedDocumentIsFetchedOnceAndUsed();
    void failedDocumentIsFetchedAgainAtTheNextStart();
    void documentsAreFetchedOneAtATimeWithAPause();
    void cacheDefeatingQueries();
    void cachedDocumentIsTheParsedText();
    void damagedStoredListFallsBackToTheShippedOne();
    void quickLoadXML();
    void cachedCopyWithoutNewKeysGivesWayToTheShippedOne();
    void plainNames_data();
    void plainNames();
    void foreignDocumentIsRefused_data();
    void foreignDocumentIsRefused();
    void hostileNumbersNeverBlankTheTexts();
    void hostileServerEndsTheUpdateInTime_data();
    void hostileServerEndsTheUpdateInTime();

private:
    static QByteArray versionsXml(const QStringList &entries)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- published -->\n<versions>\n";
        for (const QString &entry : entries) {
            const QStringList parts = entry.split('=');
            xml += "  <version xml=\"" + parts[0].toHtmlEscaped().toUtf8() + "\" timestamp=\""
                   + parts.value(1).toUtf8() + "\"/>\n";
        }
        return xml + "</versions>\n";
    }
    // A document of the shape the update accepts, marked: the shipped copy of that name with
    // the marker as the text of its first language's voice_btn (for a document that has no
    // language, a first child `language` is added for it; for a name the app does not ship,
    // an "xml" root holds just that).
    static QByteArray documentXml(const QString &name, const QString &marker)
    {
        XmlDocument document = XmlLoader::parseFile(QStringLiteral(BRAMBLE_SOURCE_DIR "/xml/") + name + ".xml");
        if (!document) {
            document = std::make_shared<pugi::xml_document>();
            document->append_child("xml");
        }
        pugi::xml_node root = document->document_element();
        pugi::xml_node language = root.child("language");
        if (!language) {
            language = root.prepend_child("language");
            language.append_attribute("id") = name.right(2).toUtf8().constData();
        }
        pugi::xml_node voice = language.child("voice_btn");
        if (!voice)
            voice = language.append_child("voice_btn");
        voice.text().set(marker.toUtf8().constData());
        return XmlLoader::serialise(*document);
    }
    // The shipped copy of a document with one change made by edit.
    static QByteArray shippedWith(const QString &name, const std::function<void(pugi::xml_node root)> &edit)
    {
        const XmlDocument document = XmlLoader::parseFile(QStringLiteral(BRAMBLE_SOURCE_DIR "/xml/") + name + ".xml");
        edit(document->document_element());
        return XmlLoader::serialise(*document);
    }
    void serve(const QStringList &serverList, const QStringList &failing = {})
    {
        m_server->setReply("/app/xml/versions.xml", versionsXml(serverList));
        for (const QString &entry : serverList) {
            const QString name = entry.section('=', 0, 0);
            m_server->setReply(("/app/xml/" + name + ".xml").toStdString(), documentXml(name, "from the server " + name),
                               failing.contains(name) ? 500 : 200);
        }
    }
    // Runs one update to its end; false when its signal did not fire exactly once.
    bool runUpdate(HttpClient *http = nullptr)
    {
        UpdateScreen screen(http);
        int fired = 0;
        screen.signal.add([&fired] { ++fired; });
        screen.init();
        screen.init();
        if (fired)
            return false;  // never inside init()
        spinUntil([&] { return fired > 0; }, 20000);
        spinUntil([] { return false; }, 50);  // nothing more may follow
        return fired == 1 && screen.isDone();
    }
    QStringList fetchedDocuments() const
    {
        QStringList names;
        for (const HttpTestServer::Request &request : m_server->requests()) {
            const QString path = QString::fromStdString(request.path);
            if (path != "/app/xml/versions.xml")
                names << path.section('/', -1).chopped(4);
        }
        return names;
    }
    static QStringList readList(const QString &path)
    {
        QStringList list;
        if (const XmlDocument document = XmlLoader::parseFile(path)) {
            for (const pugi::xml_node version : document->document_element().children("version"))
                list << QString(version.attribute("xml").value()) + "=" + version.attribute("timestamp").value();
        }
        return list;
    }
    static QByteArray readStored(const QString &relative)
    {
        QFile file(Storage::privateFile(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList storedList() { return readList(Storage::privateFile("xml/versions.xml")); }
    static QStringList shippedList() { return readList(Storage::appFile("xml/versions.xml")); }
    // Every file under the storage folder, relative to it.
    QStringList storedFiles() const
    {
        QStringList files;
        QDirIterator it(m_storage->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(m_storage->path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    static QStringList raised(QStringList list, const QStringList &changes)
    {
        for (const QString &change : changes) {
            const QString name = change.section('=', 0, 0);
            const auto it = std::find_if(list.begin(), list.end(), [&](const QString &e) { return e.startsWith(name + "="); });
            if (it == list.end())
                list << change;
            else
                *it = change;
        }
        return list;
    }

    std::unique_ptr<QTemporaryDir> m_storage;
    std::unique_ptr<HttpTestServer> m_server;
};

void TestUpdate::foreignDocumentIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a login page for lang_cy") << "lang_cy" << QByteArray("<html><body><p>Log in</p></body></html>") << false;
    QTest::newRow("a versions list for en-vod") << "en-vod" << QByteArray("<versions/>") << false;
    QTest::newRow("the right root") << "lang_cy" << documentXml("lang_cy", "from the server lang_cy") << true;
    QTest::newRow("an empty language document") << "lang_en" << QByteArray("<xml/>") << false;
    QTest::newRow("a language without one key") << "lang_cy" << shippedWith("lang_cy", [](pugi::xml_node root) {
        root.child("language").remove_child("poll_button");
    }) << false;
    QTest::newRow("a key without its text") << "lang_en" << shippedWith("lang_en", [](pugi::xml_node root) {
        root.child("language").child("poll_button").text().set("  ");
    }) << false;
    QTest::newRow("a language without its id") << "lang_en" << shippedWith("lang_en", [](pugi::xml_node root) {
        root.child("language").remove_attribute("id");
    }) << false;
    QTest::newRow("a language with a new key") << "lang_en" << shippedWith("lang_en", [](pugi::xml_node root) {
        root.child("language").append_child("new_key").text().set("New");
    }) << true;
    QTest::newRow("settings without a library's location") << "settings" << shippedWith("settings", [](pugi::xml_node root) {
        for (pugi::xml_node swf : root.child("swfAssets").children("swf"))
            swf.remove_attribute("loc");
    }) << false;
    QTest::newRow("a video list with a second video") << "en-vod" << shippedWith("en-vod", [](pugi::xml_node root) {
        pugi::xml_node online = root.last_child();
        online.append_copy(online.child("video"));
    }) << true;
    QTest::newRow("a video list without its videos") << "en-vod" << shippedWith("en-vod", [](pugi::xml_node root) {
        root.last_child().remove_child("video");
    }) << false;
}

// A well-formed document whose root element is not the shipped copy's is not cached, and its
// old number stays in the stored list so that a later start tries it again.
void TestUpdate::foreignDocumentIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, body);
    QFETCH(bool, kept);
    const QStringList list = raised(shippedList(), {name + "=9"});
    serve(list);
    m_server->setReply(("/app/xml/" + name + ".xml").toStdString(), body);
    QVERIFY(runUpdate());
    QCOMPARE(QFile::exists(Storage::privateFile("xml/" + name + ".xml")), kept);
    QCOMPARE(storedList(), kept ? list : shippedList());
    if (!kept)
        QCOMPARE(XMLUpdate::quickLoadXML("xml/" + name + ".xml")->document_element().name(),
                 XmlLoader::parseFile(Storage::appFile("xml/" + name + ".xml"))->document_element().name());
}

// A server that lists every document at 999999999 and serves an empty document for each: no
// text is lost, and the real server's numbers still count afterwards. A device that stored
// such documents before is mended by the real server, whose numbers are lower.
void TestUpdate::hostileNumbersNeverBlankTheTexts()
{
    const auto texts = [] {
        QStringList found;
        for (const QString &language : {Lang::LANG_EN, Lang::LANG_CY}) {
            Lang::setLanguage(language);
            found << Lang::text("poll_button") << Lang::text("internet_confirm");
        }
        return found;
    };
    const QStringList shippedTexts = texts();
    QVERIFY(!shippedTexts.contains(QString()));

    QStringList hostile = shippedList();
    for (QString &entry : hostile)
        entry = entry.section('=', 0, 0) + "=999999999";
    m_server->setReply("/app/xml/versions.xml", versionsXml(hostile));
    for (const QString &entry : hostile)
        m_server->setReply(("/app/xml/" + entry.section('=', 0, 0) + ".xml").toStdString(), "<xml/>");
    QVERIFY(runUpdate());
    QCOMPARE(fetchedDocuments().size(), hostile.size());
    QCOMPARE(storedFiles(), QStringList({"xml/versions.xml"}));
    QCOMPARE(storedList(), shippedList());
    QCOMPARE(texts(), shippedTexts);

    // The real server is back, at the shipped numbers: nothing to fetch.
    m_server->clearCounts();
    serve(shippedList());
    QVERIFY(runUpdate());
    QCOMPARE(fetchedDocuments(), QStringList());

    // A device that stored the empty documents and their numbers: the real server's lower
    // numbers bring its documents back.
    QFile list(Storage::privateFile("xml/versions.xml"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(versionsXml(hostile));
    list.close();
    for (const QString name : {"lang_en", "lang_cy"}) {
        QFile document(Storage::privateFile("xml/" + name + ".xml"));
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("<xml/>");
    }
    // Before the server mends it, the shipped copy already stands in for the empty ones.
    Lang::setLanguage(Lang::LANG_EN);
    QCOMPARE(Lang::text("poll_button"), shippedTexts[0]);
    m_server->clearCounts();
    const QStringList names = [&] {
        QStringList n;
        for (const QString &entry : shippedList())
            n << entry.section('=', 0, 0);
        return n;
    }();
    for (const QString &name : names) {
        QFile shipped(QStringLiteral(BRAMBLE_SOURCE_DIR "/xml/") + name + ".xml");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        m_server->setReply(("/app/xml/" + name + ".xml").toStdString(), shipped.readAll());
    }
    QVERIFY(runUpdate());
    QCOMPARE(fetchedDocuments(), names);
    QCOMPARE(storedList(), shippedList());
    QCOMPARE(texts(), shippedTexts);
}

void TestUpdate::hostileServerEndsTheUpdateInTime_data()
{
    using D = HttpTestServer::Delivery;
    QTest::addColumn<int>("versions");   // how the versions list is sent
    QTest::addColumn<int>("documents");  // how every document is sent
    QTest::addColumn<int>("entries");    // raised entries in the list (0: the shipped seven)
    QTest::addColumn<qint64>("endsBy");  // on the Ticker, from the start of the update
    QTest::addColumn<qint64>("notBefore");
    QTest::newRow("silent versions list") << int(D::Silent) << int(D::Whole) << 0
                                          << qint64(UpdateScreen::VERSIONS_FIRST_BYTE_MS + 100)
                                          << qint64(UpdateScreen::VERSIONS_FIRST_BYTE_MS);
    QTest::newRow("trickled versions list") << int(D::Trickle) << int(D::Whole) << 0
                                            << qint64(UpdateScreen::DEADLINE_MS + 100) << qint64(UpdateScreen::DEADLINE_MS);
    QTest::newRow("silent documents") << int(D::Whole) << int(D::Silent) << 0
                                      << qint64(UpdateScreen::DEADLINE_MS + 100) << qint64(UpdateScreen::DEADLINE_MS);
    QTest::newRow("trickled documents") << int(D::Whole) << int(D::Trickle) << 0
                                        << qint64(UpdateScreen::DEADLINE_MS + 100) << qint64(UpdateScreen::DEADLINE_MS);
    QTest::newRow("200 MB documents") << int(D::Whole) << int(D::Huge) << 0
                                      << qint64(UpdateScreen::DEADLINE_MS + 100) << qint64(0);
    QTest::newRow("10,000 entries") << int(D::Whole) << int(D::Whole) << 10000
                                    << qint64(UpdateScreen::DEADLINE_MS + 100) << qint64(0);
}

// Servers that would hold start-up for minutes: the update still ends by its deadline, nothing
// half-fetched is cached, and what was not fetched keeps its old number.
void TestUpdate::hostileServerEndsTheUpdateInTime()
{
    using D = HttpTestServer::Delivery;
    QFETCH(int, versions);
    QFETCH(int, documents);
    QFETCH(int, entries);
    QFETCH(qint64, endsBy);
    QFETCH(qint64, notBefore);

    QStringList list = shippedList();
    if (entries) {
        list.clear();
        for (int i = 0; i < entries; ++i)
            list << QStringLiteral("doc%1=9").arg(i);
    } else {
        for (QString &entry : list)
            entry = entry.section('=', 0, 0) + "=9";
    }
    serve(list);
    if (versions != int(D::Whole))
        m_server->setDelivery("/app/xml/versions.xml", D(versions));
    if (documents != int(D::Whole)) {
        for (const QString &entry : list)
            m_server->setDelivery(("/app/xml/" + entry.section('=', 0, 0) + ".xml").toStdString(), D(documents),
                                  200LL * 1024 * 1024);
    }

    UpdateScreen screen;
    qint64 endedAt = -1;
    screen.signal.add([&endedAt] { endedAt = Ticker::instance().now(); });
    const qint64 start = Ticker::instance().now();
    screen.init();
    // The server gets the request and sends what it sends first before the clock moves.
    QVERIFY(spinUntil([this] { return m_server->totalRequests() > 0; }, 5000, 0));
    spinUntil([] { return false; }, 200, 0);
    QVERIFY(spinUntil([&endedAt] { return endedAt >= 0; }, 30000, 20));
    QVERIFY2(endedAt - start <= endsBy, qPrintable(QString::number(endedAt - start)));
    QVERIFY2(endedAt - start >= notBefore, qPrintable(QString::number(endedAt - start)));
    QVERIFY(fetchedDocuments().size() <= UpdateScreen::MAX_ENTRIES);
    // Nothing half-fetched or refused is cached; unfetched documents keep their old numbers.
    QStringList cached = storedFiles();
    cached.removeAll("xml/versions.xml");
    if (!entries)
        QCOMPARE(cached, QStringList());
    const QStringList afterwards = storedList();
    if (!afterwards.isEmpty() && !entries)
        QCOMPARE(afterwards, shippedList());
    QVERIFY(afterwards.size() <= UpdateScreen::MAX_ENTRIES);
}

void TestUpdate::init()
{
    m_storage = std::make_unique<QTemporaryDir>();
    qputenv("BRAMBLE_STORAGE", m_storage->path().toUtf8());
    m_server = std::make_unique<HttpTestServer>();
    qputenv("BRAMBLE_CONTENT_SERVER", m_server->url("app/").toUtf8());
    Ticker::instance().setManual();
    Ticker::instance().reset();
    Lang::resetForTesting();
}

void TestUpdate::cleanup()
{
    m_server.reset();
    Lang::resetForTesting();
}

void TestUpdate::update_data()
{
    QTest::addColumn<QStringList>("serverList");
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QStringList>("fetched");    // documents requested, in order
    QTest::addColumn<QStringList>("cached");     // documents in the cache afterwards
    QTest::addColumn<QStringList>("stored");     // the stored list afterwards; empty: not written

    const QStringList shipped{"lang_en=4", "lang_cy=4", "en-vod=3", "cy-vod=3", "settings=1", "games=1", "wufoo=1"};
    QTest::newRow("nothing new") << shipped << QStringList() << QStringList() << QStringList() << QStringList();
    // A lower number is taken too: a server that was reset or repaired mends the device.
    QTest::newRow("lower numbers") << raised(shipped, {"lang_en=3", "games=0"}) << QStringList()
                                   << QStringList({"lang_en", "games"}) << QStringList({"games", "lang_en"})
                                   << raised(shipped, {"lang_en=3", "games=0"});
    QTest::newRow("lang_cy raised") << raised(shipped, {"lang_cy=5"}) << QStringList() << QStringList({"lang_cy"})
                                    << QStringList({"lang_cy"}) << raised(shipped, {"lang_cy=5"});
    QTest::newRow("extra entry at the end") << raised(shipped, {"extra=1"}) << QStringList() << QStringList({"extra"})
                                            << QStringList({"extra"}) << raised(shipped, {"extra=1"});
    // Paired by position: settings (4) meets lang_en (4) and is not fetched; lang_en (5) meets
    // en-vod (3) and cy-vod (3) meets settings (1), so both are.
    const QStringList reordered{"settings=4", "lang_cy=4", "lang_en=5", "en-vod=3", "cy-vod=3", "games=1", "wufoo=1"};
    QTest::newRow("reordered") << reordered << QStringList() << QStringList({"lang_en", "cy-vod"})
                               << QStringList({"cy-vod", "lang_en"}) << reordered;
    // A failed document keeps its old number in the stored list; the others take the new ones.
    QTest::newRow("one failing document") << raised(shipped, {"lang_en=5", "lang_cy=5", "wufoo=2"}) << QStringList({"lang_cy"})
                                          << QStringList({"lang_en", "lang_cy", "wufoo"}) << QStringList({"lang_en", "wufoo"})
                                          << raised(shipped, {"lang_en=5", "wufoo=2"});
    QTest::newRow("every document failing") << raised(shipped, {"lang_en=5", "extra=2"}) << QStringList({"lang_en", "extra"})
                                            << QStringList({"lang_en", "extra"}) << QStringList()
                                            << raised(shipped, {"extra=0"});
    // Numbers that are not whole numbers count as 0 (and so differ from the stored ones).
    QTest::newRow("bad numbers") << raised(shipped, {"lang_en=5x", "lang_cy=", "en-vod=4"}) << QStringList()
                                 << QStringList({"lang_en", "lang_cy", "en-vod"}) << QStringList({"en-vod", "lang_cy", "lang_en"})
                                 << raised(shipped, {"lang_en=5x", "lang_cy=", "en-vod=4"});
    // Names that are not plain document names are never fetched or written.
    const QStringList hostile = raised(shipped, {"lang_cy=5", "../../evil=9", "xml/evil=9", "..=9", "a b=9",
                                                 "%2e%2e%2fevil=9", "=9", "evil.xml=9"});
    QTest::newRow("traversal names") << hostile << QStringList() << QStringList({"lang_cy"}) << QStringList({"lang_cy"})
                                     << hostile;
}

void TestUpdate::update()
{
    QFETCH(QStringList, serverList);
    QFETCH(QStringList, failing);
    QFETCH(QStringList, fetched);
    QFETCH(QStringList, cached);
    QFETCH(QStringList, stored);

    serve(serverList, failing);
    QVERIFY(runUpdate());
    QCOMPARE(m_server->requestCount("/app/xml/versions.xml"), 1);
    QCOMPARE(fetchedDocuments(), fetched);

    QStringList expectedFiles;
    for (const QString &name : cached)
        expectedFiles << "xml/" + name + ".xml";
    if (!stored.isEmpty())
        expectedFiles << "xml/versions.xml";
    expectedFiles.sort();
    QCOMPARE(storedFiles(), expectedFiles);
    QCOMPARE(storedList(), stored);
    for (const QString &name : cached) {
        const XmlDocument document = XMLUpdate::quickLoadXML("xml/" + name + ".xml");
        QCOMPARE(QString(document->document_element().first_child().child_value("voice_btn")), "from the server " + name);
    }
}

void TestUpdate::versionsFailure_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("nothing listening") << "stopped";
    QTest::newRow("server error") << "500";
    QTest::newRow("not XML") << "html";
    QTest::newRow("empty reply") << "empty";
    QTest::newRow("silent server") << "silent";
}

void TestUpdate::versionsFailure()
{
    QFETCH(QString, server);
    serve({"lang_en=9", "lang_cy=9"});
    if (server == "stopped")
        m_server->stop();
    else if (server == "500")
        m_server->setReply("/app/xml/versions.xml", "<versions/>", 500);
    else if (server == "html")
        m_server->setReply("/app/xml/versions.xml", "<html><body>Welcome to our Wi-Fi<br></body></html>", 200, "text/html");
    else if (server == "empty")
        m_server->setReply("/app/xml/versions.xml", "");
    else
        m_server->setSilent(true);

    HttpClient client;
    client.setTransferTimeout(400);
    QVERIFY(runUpdate(&client));
    QCOMPARE(fetchedDocuments(), QStringList());
    QCOMPARE(storedFiles(), QStringList());
    // The app carries on with the shipped documents.
    Lang::setLanguage(Lang::LANG_CY);
    QCOMPARE(Lang::text("voice_btn"), QStringLiteral("Llais"));
}

void TestUpdate::raisedDocumentIsFetchedOnceAndUsed()
{
    const QStringList list = raised(shippedList(), {"lang_cy=5"});
    serve(list);
    QVERIFY(runUpdate());
    QCOMPARE(fetchedDocuments(), QStringList({"lang_cy"}));
    QCOMPARE(storedList(), list);

    // The next start: nothing new, nothing fetched or written.
    m_server->clearCounts();
    const QByteArray before = readStored("xml/versions.xml");
    QVERIFY(!before.isEmpty());
    QVERIFY(runUpdate());
    QCOMPARE(m_server->totalRequests(), 1);
    QCOMPARE(storedFiles(), QStringList({"xml/lang_cy.xml", "xml/versions.xml"}));
    QCOMPARE(readStored("xml/versions.xml"), before);

    // The Welsh texts come from the cached copy, the English ones from the installation.
    Lang::setLanguage(Lang::LANG_CY);
    QCOMPARE(Lang::text("voice_btn"), QStringLiteral("from the server lang_cy"));
    Lang::setLanguage(Lang::LANG_EN);
    QCOMPARE(Lang::text("voice_btn"), QStringLiteral("Voice"));
}

void TestUpdate::failedDocumentIsFetchedAgainAtTheNextStart()
{
    const QStringList list = raised(shippedList(), {"lang_en=5", "lang_cy=5"});
    serve(list, {"lang_en"});
    QVERIFY(runUpdate());
    QCOMPARE(fetchedDocuments(), QStringList({"lang_en", "lang_cy"}));
    QVERIFY(!QFile::exists(Storage::privateFile("xml/lang_en.xml")));

    // The server mends itself; the same published numbers bring the missed document only.
    m_server->clearCounts();
    serve(list);
    QVERIFY(runUpdate());
    QCOMPARE(fetchedDocuments(), QStringList({"lang_en"}));
    QCOMPARE(storedList(), list);
    QVERIFY(QFile::exists(Storage::privateFile("xml/lang_en.xml")));
}

void TestUpdate::documentsAreFetchedOneAtATimeWithAPause()
{
    serve(raised(shippedList(), {"lang_en=5", "lang_cy=5"}));
    UpdateScreen screen;
    bool done = false;
    screen.signal.add([&done] { done = true; });
    screen.init();
    const auto events = [](int ms) { spinUntil([] { return false; }, ms, 0); };  // the ticker stands still

    QVERIFY(spinUntil([&] { return screen.handledCount() == 1; }, 5000, 0));
    events(200);
    QCOMPARE(fetchedDocuments(), QStringList({"lang_en"}));
    Ticker::instance().advance(UpdateScreen::PAUSE_MS - 1);
    events(100);
    QCOMPARE(fetchedDocuments(), QStringList({"lang_en"}));
    Ticker::instance().advance(1);
    QVERIFY(spinUntil([&] { return screen.handledCount() == 2; }, 5000, 0));
    QCOMPARE(fetchedDocuments(), QStringList({"lang_en", "lang_cy"}));
    // The list is stored, and the signal fired, only after the pause that follows the last one.
    events(100);
    QVERIFY(!done);
    QVERIFY(!QFile::exists(Storage::privateFile("xml/versions.xml")));
    Ticker::instance().advance(UpdateScreen::PAUSE_MS);
    QVERIFY(done);
    QVERIFY(QFile::exists(Storage::privateFile("xml/versions.xml")));
}

void TestUpdate::cacheDefeatingQueries()
{
    serve(raised(shippedList(), {"lang_en=5", "lang_cy=5", "wufoo=3"}));
    QVERIFY(runUpdate());
    QSet<std::string> documentQueries;
    for (const HttpTestServer::Request &request : m_server->requests()) {
        const QString query = QString::fromStdString(request.query);
        bool ok = false;
        if (request.path == "/app/xml/versions.xml") {
            const double value = query.toDouble(&ok);
            QVERIFY2(ok && value >= 0 && value < 1 && query.startsWith("0."), qPrintable(query));
        } else {
            const int value = query.toInt(&ok);
            QVERIFY2(ok && value >= 0 && value <= 100000 && QString::number(value) == query, qPrintable(query));
            documentQueries.insert(request.query);
        }
    }
    QCOMPARE(m_server->totalRequests(), 4);
    QVERIFY(documentQueries.size() > 1);
}

void TestUpdate::cachedDocumentIsTheParsedText()
{
    serve(raised(shippedList(), {"lang_cy=5"}));
    // The shipped text, as a server might send it: byte-order mark, declaration, a comment.
    const QByteArray document = shippedWith("lang_cy", [](pugi::xml_node root) {
        root.child("language").child("track3text").text().set("Y Promen\xC3\xA2" "d");
    });
    m_server->setReply("/app/xml/lang_cy.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- build 12 -->\n"
                                                   + document + "\n");
    QVERIFY(runUpdate());
    const QByteArray stored = readStored("xml/lang_cy.xml");
    QCOMPARE(stored, document);
    QVERIFY(stored.startsWith("<xml><language id=\"cy\">"));
    QVERIFY(stored.contains("<track3text>Y Promen\xC3\xA2" "d</track3text>"));
    QVERIFY(QDir(Storage::privateFile("xml")).entryList(QDir::Files | QDir::Hidden).size() == 2);  // no temporary files left
}

void TestUpdate::damagedStoredListFallsBackToTheShippedOne()
{
    QDir().mkpath(Storage::privateFile("xml"));
    QFile file(Storage::privateFile("xml/versions.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(versionsXml({"lang_en=9", "lang_cy=9"}).left(60));
    file.close();
    serve(raised(shippedList(), {"games=2"}));
    QVERIFY(runUpdate());
    QCOMPARE(fetchedDocuments(), QStringList({"games"}));
    QCOMPARE(storedList(), raised(shippedList(), {"games=2"}));
}

void TestUpdate::quickLoadXML()
{
    QCOMPARE(XMLUpdate::lastTwoSegments("xml/lang_cy.xml"), QStringLiteral("xml/lang_cy.xml"));
    QCOMPARE(XMLUpdate::lastTwoSegments("http://127.0.0.1:1/app/xml/lang_cy.xml?0.25"), QStringLiteral("xml/lang_cy.xml"));
    QCOMPARE(XMLUpdate::lastTwoSegments("/opt/bramble/xml/lang_cy.xml"), QStringLiteral("xml/lang_cy.xml"));

    const XmlDocument byPath = XMLUpdate::quickLoadXML("xml/lang_en.xml");
    const XmlDocument byUrl = XMLUpdate::quickLoadXML(m_server->url("app/xml/lang_en.xml"));
    QCOMPARE(XmlLoader::serialise(*byUrl), XmlLoader::serialise(*byPath));
    QCOMPARE(m_server->totalRequests(), 0);  // synchronous and local: never the network
    QVERIFY_THROWS_EXCEPTION(BrambleError, XMLUpdate::quickLoadXML("xml/lang_fr.xml"));
}

// A language document stored by an earlier version of the app lacks the keys this version
// added; the shipped copy is used instead, while a complete stored copy still wins.
void TestUpdate::cachedCopyWithoutNewKeysGivesWayToTheShippedOne()
{
    const auto store = [](const QByteArray &body) {
        QDir().mkpath(QFileInfo(Storage::privateFile("xml/lang_en.xml")).absolutePath());
        QFile file(Storage::privateFile("xml/lang_en.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body);
    };
    const auto text = [](const XmlDocument &document) {
        return QString::fromStdString(document->document_element().child("language").child("poll_button").text().get());
    };
    store(shippedWith("lang_en", [](pugi::xml_node root) {
        root.child("language").child("poll_button").text().set("From an older server");
        root.child("language").remove_child(root.child("language").last_child().name());
    }));
    const XmlDocument older = XMLUpdate::quickLoadXML("xml/lang_en.xml");
    QVERIFY(text(older) != QStringLiteral("From an older server"));
    QVERIFY(DocumentShape::firstMissing(*XmlLoader::parseFile(Storage::appFile("xml/lang_en.xml")), *older).isEmpty());

    store(shippedWith("lang_en", [](pugi::xml_node root) {
        root.child("language").child("poll_button").text().set("From the server");
    }));
    QCOMPARE(text(XMLUpdate::quickLoadXML("xml/lang_en.xml")), QStringLiteral("From the server"));
}

// The cache's file names: a line break at the end once passed ("$" matches before it).
void TestUpdate::plainNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("lang_cy") << "lang_cy" << true;
    QTest::newRow("cy-vod") << "cy-vod" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("trailing line break") << "lang_cy\n" << false;
    QTest::newRow("leading line break") << "\nlang_cy" << false;
    QTest::newRow("parent folder") << "../lang_cy" << false;
    QTest::newRow("dot") << "lang.cy" << false;
}

void TestUpdate::plainNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(XMLUpdate::isPlainName(name), plain);
}

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
