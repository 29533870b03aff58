#pragma once

#include <QJsonObject>
#include <QRectF>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

class TestContentServer;
class TestProxy;

// One run of the real app for an end-to-end test: the project's content server on a free port
// with a temporary data folder, then `bramble` with the automation channel on a free port, a
// temporary private storage folder, a window of the given size and the content server as its
// base; a connection to the channel. The destructor asks the app to quit, kills it if it does
// not, and stops the server. Start it once per suite (initTestCase), not once per case.
//
//     AppSession app;                                  // 1024x768, Welsh (the app's default)
//     QVERIFY2(app.start(), qPrintable(app.errorString()));
//     QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
//     QJsonObject reply = app.send({{"cmd", "tap"}, {"path", "MenuScreen/presenter"}});
//     QVERIFY2(reply["ok"].toBool(), qPrintable(AppSession::text(reply)));
//     reply = app.send({{"cmd", "sounds"}});           // {"ok":true,"played":[...]}
//
// Options: screen ("WxH"), language ("cy"/"en": seeds the saved data before the first start), extra
// environment (BRAMBLE_CAMERA, BRAMBLE_MIC, ...), the server's seed folder and its extra
// arguments. server() gives the running content server (publish documents, set the poll, ...).
// Suites under tests/e2e/ run on the xcb platform under the test script's virtual display.
// With BRAMBLE_E2E_NGINX=<folder of cert.pem and key.pem> in the environment, the app talks to
// the server through nginx with TLS (tests/support/TestProxy; scripts/nginx-check.sh sets it).
class AppSession
{
public:
    struct Options
    {
        QString screen = QStringLiteral("1024x768");
        QString language;               // empty: what the app picks on a first start
        QProcessEnvironment environment; // added to the app's environment
        QString serverSeedFolder;       // empty: the shipped documents
        QStringList serverArguments;
        QString storage;                // the private storage folder; empty: a fresh one
        QString program;                // empty: the built app; else e.g. an installed one
        QStringList arguments;          // the program's arguments
    };

    AppSession();
    explicit AppSession(Options options);
    ~AppSession();
    AppSession(const AppSession &) = delete;
    AppSession &operator=(const AppSession &) = delete;

    // Starts the server and the app and connects; false with errorString() when any step fails.
    bool start(int timeoutMs = 30000);
    // Sends one request and returns the reply; on a broken or silent channel a reply of the
    // form {"ok": false, "error": "client: ..."}.
    QJsonObject send(const QJsonObject &request, int timeoutMs = 20000);
    // Taps the node at `path` once it can take a finger: buttons that pop up or slide in are
    // refused (outside the window, covered) until they have arrived, which on a busy machine
    // can take longer than their animation. Returns the last reply.
    QJsonObject tapWhenReady(const QString &path, int timeoutMs = 10000);
    // Answers the parental gate once it shows, as a grown-up reading it would: the three number
    // words of its question (Welsh or English) tapped on its keypad, or (right = false) the
    // keys of the same digits in reverse, which is never the answer. False with errorString()
    // when no gate shows or a key is not found.
    bool answerGate(bool right = true, int timeoutMs = 10000);
    // Sends a raw line (for malformed requests) and returns the reply.
    QJsonObject sendLine(const QByteArray &line, int timeoutMs = 20000);
    // Drops the connection and connects again (the channel serves one client at a time).
    bool reconnect(int timeoutMs = 5000);
    // wait for a screen; false with errorString() naming the screen shown instead.
    bool waitForScreen(const QString &screen, int timeoutMs = 20000);
    // "quit", then waits for the process to end; true when it exited with status 0.
    bool quit(int timeoutMs = 10000);

    bool isRunning() const;
    qint64 processId() const { return m_process.processId(); }
    quint16 port() const { return m_port; }
    QString storageDir() const;
    TestContentServer &server() { return *m_server; }
    QString log() const;           // everything the app has printed
    QString errorString() const { return m_error; }

    // A reply as compact JSON, for failure messages.
    static QString text(const QJsonObject &reply);
    // The first shown node of that name, as `find` describes it, or an empty object.
    QJsonObject shownNode(const QString &name);
    // A node's rectangle (or another of its [x, y, w, h] arrays) in window pixels.
    static QRectF rectOf(const QJsonObject &node, const char *key = "rect");

private:
    static quint16 freePort();
    void stopApp();

    Options m_options;
    std::unique_ptr<TestContentServer> m_server;
    std::unique_ptr<TestProxy> m_proxy;
    QTemporaryDir m_storage;
    QProcess m_process;
    QTcpSocket m_socket;
    quint16 m_port = 0;
    QString m_error;
};
