// GET healthz: ok while the database reads and the data folder takes files, 503 once it does not.
#include "ServerTestKit.h"

#include <QtTest>

#include <filesystem>
#include <fstream>

class TestHealth : public QObject {
    Q_OBJECT
    std::unique_ptr<TestContentServer> server;

private slots:
    void initTestCase()
    {
        server = std::make_unique<TestContentServer>(kit::fixture("xml"), QStringList{"--quiet"});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
    }
    void cleanupTestCase() { QVERIFY(server->stop()); }

    void healthy()
    {
        auto c = kit::client(*server);
        auto r = c->Get(kit::path("healthz").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(r->body, std::string("ok"));
        QCOMPARE(r->get_header_value("Cache-Control"), std::string("no-store"));
        auto head = c->Head(kit::path("healthz").c_str());
        QVERIFY(head);
        QCOMPARE(head->status, 200);
        // The probe leaves no file behind.
        for (const auto &entry : std::filesystem::directory_iterator(server->dataDir().toStdString()))
            QVERIFY2(!entry.path().filename().string().starts_with(".healthz"), entry.path().c_str());
    }

    // The uploads folder replaced by a plain file: no picture could be stored (root ignores
    // permission bits, so a read-only folder would not show it).
    void unwritableFolder()
    {
        namespace fs = std::filesystem;
        const fs::path uploads = fs::path(server->dataDir().toStdString()) / "uploads";
        const fs::path away = uploads.string() + ".away";
        fs::rename(uploads, away);
        { std::ofstream(uploads) << "not a folder"; }
        auto c = kit::client(*server);
        auto r = c->Get(kit::path("healthz").c_str());
        fs::remove(uploads);
        fs::rename(away, uploads);
        QVERIFY(r);
        QCOMPARE(r->status, 503);
        QCOMPARE(r->body, std::string("unavailable"));
        QVERIFY2(server->log().contains("[ Health ] unhealthy: cannot create a file in"), qPrintable(server->log()));

        r = c->Get(kit::path("healthz").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
    }
};

QTEST_GUILESS_MAIN(TestHealth)
#include "tst_server_health.moc"
