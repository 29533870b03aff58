// The versions list and the documents, the publish command, seeding and static files.
#include "ServerTestKit.h"

#include <QtTest>
#include <QXmlStreamReader>

namespace {
// (name, timestamp) pairs of a versions list, in order.
QList<QPair<QString, QString>> versionsOf(const std::string &xml)
{
    QList<QPair<QString, QString>> out;
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    // atEnd() also turns true after a parse error, so malformed input ends the loop too.
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("version"))
            out.append({r.attributes().value("xml").toString(), r.attributes().value("timestamp").toString()});
    }
    // An error comes back as a single pair with the parser's message. An empty result therefore
    // means a well-formed list without entries, which the tests on empty lists rely on.
    return r.hasError() ? QList<QPair<QString, QString>>{{"error", r.errorString()}} : out;
}
} // namespace

// Drives a running server over HTTP and through its publish command. Most tests share one server
// and run in the order they are declared, so what one publishes is seen by those after it: the
// counts and numbers expected further down depend on that order. Tests of unusual seed folders
// start a server of their own and leave the shared one alone.
class TestDocuments : public QObject {
    Q_OBJECT
    std::unique_ptr<TestContentServer> server;

private slots:
    // Runs once before the tests; if the server does not start, Qt Test skips them all.
    void initTestCase()
    {
        server = std::make_unique<TestContentServer>(
            kit::fixture("xml"), QStringList{"--static", kit::fixture("static")});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
    }
    void cleanupTestCase() { QVERIFY(server->stop()); }

    void versionsList()
    {
        auto c = kit::client(*server);
        // The number after the question mark differs from request to request and must not affect
        // which document is found.
        auto r = c->Get(kit::path("xml/versions.xml?0.123456789").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QVERIFY(r->get_header_value("Content-Type").starts_with("text/xml"));
        const auto versions = versionsOf(r->body);
        QCOMPARE(versions.size(), 7);
        // First and last entry together check that the order of the list is kept, not only its
        // content.
        QCOMPARE(versions.first(), (QPair<QString, QString>{"lang_en", "4"}));
        QCOMPARE(versions.last(), (QPair<QString, QString>{"wufoo", "1"}));
    }

    void documentAsShipped()
    {
        auto c = kit::client(*server);
        auto r = c->Get(kit::path("xml/lang_en.xml?48213").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        // The comparison is byte for byte, so a document that was parsed and written out again
        // would fail.
        QCOMPARE(QByteArray::fromStdString(r->body), kit::readFile(kit::fixture("xml/lang_en.xml")));
    }

    void brokenDocumentNotSeeded()
    {
        // A seed file that does not parse is left out and logged, while the server still starts
        // and serves the rest.
        QCOMPARE(kit::rawGet(*server, kit::path("xml/broken.xml")).status, 404);
        QVERIFY(server->log().contains("skipping broken.xml"));
    }

    // The targets are whole paths, base included, because some rows leave the base or name another
    // one. In the encoded rows %2e stands for a dot, %2F for a slash and %5C for a backslash, so a
    // check made before decoding would miss them.
    void oddNames_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("traversal") << "/app/xml/../bramble.db";
        QTest::newRow("encoded traversal") << "/app/xml/..%2Fbramble.db";
        QTest::newRow("encoded dots") << "/app/xml/%2e%2e/%2e%2e/etc/passwd";
        QTest::newRow("traversal to a document") << "/app/xml/../publish/versions.xml";
        QTest::newRow("sub folder") << "/app/xml/publish/versions.xml";
        QTest::newRow("double slash") << "/app/xml//lang_en.xml";
        QTest::newRow("absolute") << "/app/xml/%2Fetc%2Fpasswd.xml";
        QTest::newRow("two dots in the name") << "/app/xml/not.plain.xml";
        QTest::newRow("backup suffix") << "/app/xml/lang_en.xml.bak";
        QTest::newRow("no extension") << "/app/xml/lang_en";
        QTest::newRow("upper-case extension") << "/app/xml/lang_en.XML";
        QTest::newRow("space") << "/app/xml/lang%20en.xml";
        // Once decoded, the zero byte would end a C string after lang_en, so the name checked and
        // the file opened could differ.
        QTest::newRow("nul byte") << "/app/xml/lang_en%00.xml";
        QTest::newRow("empty name") << "/app/xml/.xml";
        QTest::newRow("hidden lock file") << "/app/xml/.publish.lock";
        QTest::newRow("backslash") << "/app/xml/..%5Cbramble.db";
        QTest::newRow("unknown document") << "/app/xml/missing.xml";
        QTest::newRow("outside the base") << "/xml/lang_en.xml";
        QTest::newRow("another base") << "/other/xml/lang_en.xml";
        QTest::newRow("database by name") << "/app/bramble.db";
        QTest::newRow("static traversal") << "/app/vimeo/../../bramble.db";
        QTest::newRow("static hidden file") << "/app/vimeo/.hidden";
        QTest::newRow("static encoded traversal") << "/app/%2e%2e/server.log";
        QTest::newRow("media traversal") << "/app/media/../bramble.db";
        QTest::newRow("media unknown") << "/app/media/thumb_000000000000.jpg";
    }
    void oddNames()
    {
        QFETCH(QString, target);
        const auto reply = kit::rawGet(*server, target.toStdString());
        QCOMPARE(reply.status, 404);
        // The status alone is not enough: the body must not carry an XML document either.
        QVERIFY(reply.body.find("<?xml") == std::string::npos);
    }

    void staticFiles()
    {
        auto c = kit::client(*server);
        auto r = c->Get(kit::path("vimeo/html5holder.html?0.5").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QVERIFY(r->get_header_value("Content-Type").starts_with("text/html"));
        QCOMPARE(QByteArray::fromStdString(r->body), kit::readFile(kit::fixture("static/vimeo/html5holder.html")));
        auto robots = c->Get(kit::path("robots.txt").c_str());
        QVERIFY(robots);
        QCOMPARE(robots->status, 200);
    }

    // Publishes the same file twice. The number rises from 4 to 5 to 6 although the second upload
    // changes nothing in the text, and seedOnlyOnce later expects to find the 6.
    void publishRaisesNumber()
    {
        QString out;
        QVERIFY2(server->publish(kit::fixture("publish/lang_cy.xml"), &out), qPrintable(out));
        QVERIFY2(out.contains("lang_cy.xml published as version 5"), qPrintable(out));
        auto c = kit::client(*server);
        auto r = c->Get(kit::path("xml/versions.xml").c_str());
        QVERIFY(r);
        const auto versions = versionsOf(r->body);
        QCOMPARE(versions.size(), 7);
        // The neighbours keep their numbers and places, so a publish touches one entry and does
        // not move it to the end.
        QCOMPARE(versions.at(0), (QPair<QString, QString>{"lang_en", "4"}));
        QCOMPARE(versions.at(1), (QPair<QString, QString>{"lang_cy", "5"})); // raised, in its place
        QCOMPARE(versions.at(2), (QPair<QString, QString>{"en-vod", "3"}));
        auto doc = c->Get(kit::path("xml/lang_cy.xml").c_str());
        QVERIFY(doc);
        QCOMPARE(QByteArray::fromStdString(doc->body), kit::readFile(kit::fixture("publish/lang_cy.xml")));
        // Once more: the number keeps rising.
        QVERIFY(server->publish(kit::fixture("publish/lang_cy.xml"), &out));
        QVERIFY2(out.contains("version 6"), qPrintable(out));
    }

    // A name not yet in the list starts at 1 and goes to the end. The count of 8 is the 7 seeded
    // entries plus this one, as the publishes before it only raised an existing entry.
    void publishNewDocumentAppends()
    {
        QString out;
        QVERIFY2(server->publish(kit::fixture("publish/extra_doc.xml"), &out), qPrintable(out));
        auto c = kit::client(*server);
        const auto versions = versionsOf(c->Get(kit::path("xml/versions.xml").c_str())->body);
        QCOMPARE(versions.size(), 8);
        QCOMPARE(versions.last(), (QPair<QString, QString>{"extra_doc", "1"}));
        auto doc = c->Get(kit::path("xml/extra_doc.xml").c_str());
        QCOMPARE(doc->status, 200);
    }

    // Each row pairs a file with a part of the message the command must print, so a refusal for
    // the wrong reason fails as well.
    void publishRefusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("not well-formed") << kit::fixture("publish/broken.xml") << "not a well-formed XML document";
        QTest::newRow("not a plain name") << kit::fixture("publish/bad.name.xml") << "a document name holds only";
        QTest::newRow("the versions list") << kit::fixture("publish/versions.xml") << "kept by the server";
        QTest::newRow("missing file") << kit::fixture("publish/missing.xml") << "cannot read";
        QTest::newRow("not .xml") << kit::fixture("static/robots.txt") << "ends in \".xml\"";
        // The name is right and the file is well-formed, so only comparing its root element with
        // that of the published copy reveals the mix-up.
        QTest::newRow("another root element (a login page)")
            << kit::fixture("publish-foreign/lang_cy.xml") << "its root element is <html>, but the published lang_cy.xml has <lang>";
    }
    void publishRefusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        auto c = kit::client(*server);
        // The whole reply is kept, so the comparison at the end notices a changed number, a new
        // entry or a different order.
        const std::string before = c->Get(kit::path("xml/versions.xml").c_str())->body;
        QString out;
        QVERIFY(!server->publish(file, &out));
        QVERIFY2(out.contains(message), qPrintable(out));
        QCOMPARE(c->Get(kit::path("xml/versions.xml").c_str())->body, before);
    }

    void emptySeedFolder()
    {
        // Declared before the server, so the folder is removed only after the server is gone.
        QTemporaryDir empty;
        TestContentServer s(empty.path());
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        auto c = kit::client(s);
        auto r = c->Get(kit::path("xml/versions.xml").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        // No entries, and no error pair either: the server answers with a well-formed empty list
        // instead of a 404.
        QCOMPARE(versionsOf(r->body).size(), 0);
        QCOMPARE(c->Get(kit::path("xml/lang_en.xml").c_str())->status, 404);
    }

    void missingSeedFolder()
    {
        // A missing seed folder is logged but does not stop the server, which behaves as with an
        // empty one.
        TestContentServer s(QStringLiteral("/nonexistent/bramble/seed"));
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        auto c = kit::client(s);
        auto r = c->Get(kit::path("xml/versions.xml").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(versionsOf(r->body).size(), 0);
        QVERIFY(s.log().contains("is missing"));
        // Publishing into it starts the list.
        QVERIFY(s.publish(kit::fixture("publish/extra_doc.xml")));
        // The first publish creates the only entry, at version 1, with no list to start from.
        QCOMPARE(versionsOf(c->Get(kit::path("xml/versions.xml").c_str())->body),
                 (QList<QPair<QString, QString>>{{"extra_doc", "1"}}));
    }

    // Without a list to take numbers from, each seeded document starts at 1.
    void seedWithoutVersionsList()
    {
        TestContentServer s(kit::fixture("xml-noversions"));
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        auto c = kit::client(s);
        QCOMPARE(versionsOf(c->Get(kit::path("xml/versions.xml").c_str())->body),
                 (QList<QPair<QString, QString>>{{"lang_en", "1"}, {"settings", "1"}}));
    }

    // Starts the same server object again on the data it left behind. It needs publishRaisesNumber
    // to have run before it, which raised lang_cy to 6.
    void seedOnlyOnce()
    {
        // A restart keeps what was published; it does not seed again.
        QVERIFY(server->stop());
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        auto c = kit::client(*server);
        const auto versions = versionsOf(c->Get(kit::path("xml/versions.xml").c_str())->body);
        // Seeding again would bring back the seed's number 4, lower than the one already handed
        // out.
        QCOMPARE(versions.at(1), (QPair<QString, QString>{"lang_cy", "6"}));
    }
};

QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_server_documents.moc"
