// TestContentServer itself, as the app's suites use it.
#include "TestContentServer.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

class TestSupport : public QObject {
    Q_OBJECT
    QByteArray get(const QUrl &url, int *status = nullptr)
    {
        // The reply is a child of this manager and is destroyed with it, even on the timeout
        // return, which never reaches deleteLater().
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(url));
        // The signal comes through the event loop, which runs only inside wait(), so a spy made
        // after get() doesn't miss it.
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!done.wait(10000))
            return {};
        // Not reached on a timeout: the caller's status then keeps its old value and the body is
        // empty.
        if (status)
            *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

private slots:
    void startsServesAndStops()
    {
        // Kept outside the block so that the port is still known after the server object is gone.
        quint16 port = 0;
        {
            TestContentServer server(QStringLiteral(BRAMBLE_SOURCE_DIR "/tests/server/fixtures/xml"));
            QVERIFY2(server.start(), qPrintable(server.errorString()));
            port = server.port();
            QVERIFY(port > 0);
            // The closing slash matters to resolved(): without it "xml/versions.xml" would replace
            // "app" instead of being added below it.
            QCOMPARE(server.baseUrl(), QUrl(QStringLiteral("http://127.0.0.1:%1/app/").arg(port)));
            QVERIFY(server.baseUrlString().endsWith("/app/"));
            QVERIFY(QFileInfo::exists(server.dataDir() + "/bramble.db"));

            int status = 0;
            // The query after the file name must not keep the file from being found.
            const QByteArray versions = get(server.baseUrl().resolved(QUrl("xml/versions.xml?0.42")), &status);
            QCOMPARE(status, 200);
            QVERIFY(versions.contains("<version xml=\"lang_cy\" timestamp=\"4\"/>"));

            // The admin helpers work while the server runs.
            QString out;
            QVERIFY2(server.publish(QStringLiteral(BRAMBLE_SOURCE_DIR "/tests/server/fixtures/publish/lang_cy.xml"), &out),
                     qPrintable(out));
            // Publishing raised the timestamp from 4 to 5, and the running server shows it without
            // a restart.
            QVERIFY(get(server.baseUrl().resolved(QUrl("xml/versions.xml"))).contains("<version xml=\"lang_cy\" timestamp=\"5\""));
            // In each list the question comes first and the answers follow. The Welsh list is the
            // first argument, and its question is the title served below.
            QVERIFY(server.setPoll({"Cwestiwn?", "Un", "Dau", "Tri"}, {"Question?", "One", "Two", "Three"}, &out));
            QVERIFY(get(server.baseUrl().resolved(QUrl("wufoo/wufoo_data.php"))).contains("<Title>Cwestiwn?</Title>"));
            QVERIFY(server.runAdmin({"poll", "results"}, &out));
            // The poll has only just been set and nobody has voted.
            QVERIFY(out.contains("Total: 0"));
            QVERIFY(server.log().contains("[ Server ] listening on "));
        }
        // The destructor stopped the server.
        QNetworkAccessManager nam;
        // Asked directly, not through get(), which would hide the error. A refused connection
        // shows that nothing listens on the port any more, where a timeout would leave that open.
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/app/xml/versions.xml").arg(port))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
        delete reply;
    }

    void qtClientUploadsAndSends()
    {
        // The picture upload and mail requests as Qt's network classes send them (what the app uses).
        TestContentServer server(QStringLiteral(BRAMBLE_SOURCE_DIR "/tests/server/fixtures/xml"));
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QNetworkAccessManager nam;

        QFile jpeg(QStringLiteral(BRAMBLE_SOURCE_DIR "/tests/server/fixtures/media/tiny.jpg"));
        QVERIFY(jpeg.open(QIODevice::ReadOnly));
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
        // The file name is the client's own; the reply must give a different one, starting with
        // "photo_".
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"Filedata\"; filename=\"bramble_1703325600000.jpg\""));
        file.setBody(jpeg.readAll());
        multi->append(file);
        QNetworkReply *up = nam.post(QNetworkRequest(server.baseUrl().resolved(QUrl("php/upload.php"))), multi);
        // The multipart must live until the upload has been sent. As a child of the reply it does,
        // and is then deleted with it.
        multi->setParent(up);
        QSignalSpy upDone(up, &QNetworkReply::finished);
        QVERIFY(upDone.wait(10000));
        QCOMPARE(up->error(), QNetworkReply::NoError);
        // The reply body is in query form, so QUrlQuery can pick out fileName. That name is then
        // sent as the attachment below.
        const QUrlQuery upReply(QString::fromUtf8(up->readAll()));
        const QString fileName = upReply.queryItemValue(QStringLiteral("fileName"));
        QVERIFY(fileName.startsWith("photo_"));
        up->deleteLater();

        QUrlQuery form;
        form.addQueryItem("to_email", "friend.one@example.com");
        form.addQueryItem("from_email", "young.viewer@example.org");
        // Ŵ and ŷ lie outside Latin-1, so a wrong decoding anywhere between this form and the
        // outbox would show.
        form.addQueryItem("message", QString::fromUtf8("Helo! Dyma fy nghi. Ŵ ŷ"));
        form.addQueryItem("subject", "Photo from Bramble a Fidget");
        form.addQueryItem("attachment", fileName);
        form.addQueryItem("include_glimmet", "true");
        QNetworkRequest request(server.baseUrl().resolved(QUrl("php/send.php")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        // Full encoding turns the accented letters into percent escapes of their UTF-8 bytes, so
        // the body is plain ASCII.
        QNetworkReply *send = nam.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        QSignalSpy sendDone(send, &QNetworkReply::finished);
        QVERIFY(sendDone.wait(10000));
        QCOMPARE(send->readAll(), QByteArray("1"));
        send->deleteLater();

        QString out;
        // This server has sent nothing before, so the message is number 1.
        QVERIFY(server.runAdmin({"outbox", "show", "1"}, &out));
        QVERIFY2(out.contains(QString::fromUtf8("Helo! Dyma fy nghi. Ŵ ŷ")), qPrintable(out));
        // The outbox shows the attachment as a path in the uploads folder, which ties the mail to
        // the picture uploaded above.
        QVERIFY2(out.contains("Picture:    " + server.dataDir() + "/uploads/" + fileName), qPrintable(out));
    }

    void defaultSeedIsTheRepositoryXmlFolder()
    {
        // With no argument the helper chooses the seed folder itself; the server's log tells which
        // one it took.
        TestContentServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QVERIFY2(server.log().contains("from " BRAMBLE_SOURCE_DIR "/xml"), qPrintable(server.log()));
    }

    void failureIsReported()
    {
        // The extra argument is one the server doesn't know. start() must return false and
        // errorString() must give the reason, not just the fact of failure.
        TestContentServer server(QString(), {"--port-typo"});
        QVERIFY(!server.start());
        QVERIFY2(server.errorString().contains("unknown option --port-typo"), qPrintable(server.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestSupport)
#include "tst_server_support.moc"
