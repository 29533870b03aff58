// The video feed: the sample videos, `video add`, and the files it points to.
#include "ServerTestKit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestVideo : public QObject {
    Q_OBJECT
    std::unique_ptr<TestContentServer> server;

    // Every failure, from a failed request or a status other than 200 to unparsable JSON, comes
    // back as an empty array. The tests that call this therefore check the size or a field they
    // expect. doc.array() is empty as well when the top level is an object instead of an array.
    QJsonArray feed(TestContentServer &s)
    {
        auto c = kit::client(s);
        auto r = c->Get(kit::path("vimeo/video_list.php").c_str());
        if (!r || r->status != 200)
            return {};
        QJsonParseError error;
        const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(r->body), &error);
        return error.error == QJsonParseError::NoError ? doc.array() : QJsonArray{};
    }
    // GET of an absolute URL on the test server.
    httplib::Result fetch(TestContentServer &s, const QString &url)
    {
        // The base URL ends in "/app/", so what is left after it, such as "media/x.jpg", is
        // relative like the path feed() asks for.
        const QString prefix = s.baseUrlString();
        // A URL that points elsewhere gives a Result without a response, which the callers'
        // QVERIFY catches before they dereference it.
        if (!url.startsWith(prefix))
            return httplib::Result{nullptr, httplib::Error::Unknown};
        auto c = kit::client(s);
        return c->Get(kit::path(url.mid(prefix.size()).toStdString()).c_str());
    }

private slots:
    void initTestCase()
    {
        // One server and one data folder serve the whole suite, apart from publicUrl(). Qt Test
        // runs the slots in the order they are declared, so what one test stores is there for the
        // next.
        server = std::make_unique<TestContentServer>(kit::fixture("xml"));
        QVERIFY2(server->start(), qPrintable(server->errorString()));
    }
    // stop() is true only for a normal exit with status 0, so a server that died during the suite
    // fails here.
    void cleanupTestCase() { QVERIFY(server->stop()); }

    void sampleFeed()
    {
        const QJsonArray videos = feed(*server);
        // This count holds only until videoAddAppends() stores a third video in the same data
        // folder, so this test has to stay ahead of it.
        QCOMPARE(videos.size(), 2);
        const QJsonObject first = videos.at(0).toObject();
        QCOMPARE(first.value("title").toString(), QString::fromUtf8("Bramble a'r bêl / Bramble and the ball"));
        QCOMPARE(first.value("embed_privacy").toString(), QStringLiteral("anybody"));
        // The id must be a JSON number; a quoted number would fail here.
        QVERIFY(first.value("id").isDouble());
        QCOMPARE(videos.at(1).toObject().value("title").toString(),
                 QStringLiteral("Fidget yn yr ardd / Fidget in the garden"));
        const QString thumb = first.value("thumbnail_large").toString();
        QVERIFY2(thumb.startsWith(server->baseUrlString() + "media/"), qPrintable(thumb)); // absolute
        QCOMPARE(first.value("media_type").toString(), QStringLiteral("video/webm"));
        QVERIFY(first.value("media_url").toString().endsWith(".webm"));
    }

    void thumbnailAndMediaServed()
    {
        const QJsonObject first = feed(*server).at(0).toObject();
        auto thumb = fetch(*server, first.value("thumbnail_large").toString());
        QVERIFY(thumb);
        QCOMPARE(thumb->status, 200);
        QCOMPARE(thumb->get_header_value("Content-Type"), std::string("image/jpeg"));
        // Comparing every byte shows that the picture is stored and served unchanged, which the
        // status and type alone would not.
        QCOMPARE(QByteArray::fromStdString(thumb->body), kit::readFile(QStringLiteral(BRAMBLE_SERVER_SAMPLE_DIR "/bramble-ball.jpg")));
        auto media = fetch(*server, first.value("media_url").toString());
        QVERIFY(media);
        QCOMPARE(media->status, 200);
        QCOMPARE(media->get_header_value("Content-Type"), std::string("video/webm"));
        QCOMPARE(QByteArray::fromStdString(media->body), kit::readFile(QStringLiteral(BRAMBLE_SERVER_SAMPLE_DIR "/bramble-ball.webm")));
        // A player asks for ranges.
        auto c = kit::client(*server);
        const QString prefix = server->baseUrlString();
        // fetch() takes no headers, so this request cuts the prefix off the URL itself and adds
        // the Range.
        auto part = c->Get(kit::path(first.value("media_url").toString().mid(prefix.size()).toStdString()).c_str(),
                           {{"Range", "bytes=0-99"}});
        QVERIFY(part);
        QCOMPARE(part->status, 206);
        // Both ends of a byte range are included, so 0-99 is 100 bytes.
        QCOMPARE(part->body.size(), std::size_t(100));
    }

    void videoAddAppends()
    {
        QString out;
        // The command runs as a second process on the data folder of the running server. The feed
        // read below must show the new video without a restart. The quotes in the title check that
        // it survives both the command line and the JSON.
        QVERIFY2(server->runAdmin({"video", "add", "--title", "Trydydd fideo \"3\"", "--thumbnail",
                                   kit::fixture("media/tiny.jpg"), "--media", kit::fixture("media/tiny.webm"),
                                   "--privacy", "nowhere"},
                                  &out),
                 qPrintable(out));
        // Two sample videos are there already, so the new one is third, at index 2 of the feed.
        QVERIFY2(out.contains("added at position 3"), qPrintable(out));
        const QJsonArray videos = feed(*server);
        QCOMPARE(videos.size(), 3);
        const QJsonObject last = videos.at(2).toObject();
        QCOMPARE(last.value("title").toString(), QStringLiteral("Trydydd fideo \"3\""));
        QCOMPARE(last.value("embed_privacy").toString(), QStringLiteral("nowhere"));
        auto thumb = fetch(*server, last.value("thumbnail_large").toString());
        QVERIFY(thumb);
        QCOMPARE(QByteArray::fromStdString(thumb->body), kit::readFile(kit::fixture("media/tiny.jpg")));
        QVERIFY(server->runAdmin({"video", "list"}, &out));
        // One line for each of the three videos and nothing else; runAdmin() merges standard error
        // into this output, so a stray warning would change the count too.
        QVERIFY2(out.count('\n') == 3, qPrintable(out));
    }

    // Each row breaks one rule and keeps the other arguments valid, so the message can only come
    // from that rule. The message column holds a fragment of the expected output, not the whole
    // text.
    void videoAddRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("PNG thumbnail") << QStringList{"video", "add", "--title", "T", "--thumbnail", kit::fixture("media/tiny.png"),
                                                      "--media", kit::fixture("media/tiny.webm")}
                                       << "is not a JPEG picture";
        // The PNG that the first row gives as a thumbnail is the media file here, next to a JPEG
        // that is accepted.
        QTest::newRow("unknown media") << QStringList{"video", "add", "--title", "T", "--thumbnail", kit::fixture("media/tiny.jpg"),
                                                      "--media", kit::fixture("media/tiny.png")}
                                       << "the media file is an";
        QTest::newRow("bad privacy") << QStringList{"video", "add", "--title", "T", "--thumbnail", kit::fixture("media/tiny.jpg"),
                                                    "--media", kit::fixture("media/tiny.webm"), "--privacy", "public"}
                                     << "--privacy is";
        QTest::newRow("no title") << QStringList{"video", "add", "--thumbnail", kit::fixture("media/tiny.jpg"), "--media",
                                                 kit::fixture("media/tiny.webm")}
                                  << "--title T is required";
    }
    void videoAddRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Counted at run time instead of written as a number, so the rows pass whether or not
        // videoAddAppends() ran before them.
        const int before = feed(*server).size();
        QString out;
        // runAdmin() is also false when the program cannot start or times out, so the message has
        // to be checked as well.
        QVERIFY(!server->runAdmin(args, &out));
        QVERIFY2(out.contains(message), qPrintable(out));
        QCOMPARE(feed(*server).size(), before);
    }

    void publicUrl()
    {
        // A server of its own has a fresh data folder, so its feed has the two samples again,
        // whatever the shared server has gained.
        TestContentServer s(kit::fixture("xml"), {"--public-url", "https://cdn.example.org/bramble/app"});
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        const QJsonArray videos = feed(s);
        QCOMPARE(videos.size(), 2);
        // Only the prefix is checked, because these URLs do not lead to the test server and
        // fetch() would turn them down. The option has no slash at its end, yet one must stand
        // before "media/".
        QVERIFY(videos.at(0).toObject().value("thumbnail_large").toString().startsWith(
            "https://cdn.example.org/bramble/app/media/thumb_"));
    }
};

QTEST_GUILESS_MAIN(TestVideo)
#include "tst_server_video.moc"
