#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Runs the built bramble-server for a test: port 0 (a free port) on 127.0.0.1, a fresh temporary
// data folder, the given seed folder of documents. start() waits for the server's line
// "[ Server ] listening on http://127.0.0.1:PORT/app/"; the destructor stops the server and
// removes the folder. Everything the server prints goes to a log file (log()), never to a pipe
// that could fill up while a test does not spin its event loop.
//
//     TestContentServer server(QStringLiteral(BRAMBLE_SOURCE_DIR "/tests/content/fixtures/xml"));
//     QVERIFY2(server.start(), qPrintable(server.errorString()));
//     QUrl base = server.baseUrl();          // http://127.0.0.1:PORT/app/
//     QVERIFY(server.publish(path));         // bramble-server publish FILE --data DIR
class TestContentServer {
public:
    // seedFolder: the documents a new data folder is seeded with (empty: the server's default,
    // the repository's xml/ folder). extraArguments go to `serve` after the fixed ones.
    explicit TestContentServer(const QString &seedFolder = QString(), const QStringList &extraArguments = {});
    ~TestContentServer();
    TestContentServer(const TestContentServer &) = delete;
    TestContentServer &operator=(const TestContentServer &) = delete;

    // Starts the server and waits until it accepts connections. False (see errorString()) when
    // it does not start within timeoutMs. May be called again after stop() or kill(): the data
    // folder is kept, so a restart sees what the server stored.
    bool start(int timeoutMs = 15000);
    // SIGTERM, then waits for the graceful exit (SIGKILL after timeoutMs). True when the server
    // exited by itself with status 0.
    bool stop(int timeoutMs = 10000);
    // SIGKILL: the server dies at once, as in a crash.
    void kill();
    bool isRunning() const;
    // SIGSTOP: the server is frozen, a slow server at its slowest. The kernel still accepts
    // connections for it, so requests wait without failing until resume() (SIGCONT), or until
    // the client gives up. stop() and the destructor resume a paused server first.
    bool pause();
    bool resume();

    // Arguments for the next start() (replacing the ones given to the constructor).
    void setExtraArguments(const QStringList &extraArguments) { m_extra = extraArguments; }

    QUrl baseUrl() const { return m_baseUrl; }            // ends in "/app/"
    QString baseUrlString() const { return m_baseUrl.toString(); }
    quint16 port() const { return m_port; }
    QString dataDir() const;                                // the server's --data folder
    QString log() const;                                    // all the server has printed so far
    QString errorString() const { return m_error; }

    // Runs `bramble-server <args...> --data <dataDir>` and waits for it. True on exit status 0;
    // `output` gets its standard output and error. Safe while the server runs.
    bool runAdmin(const QStringList &args, QString *output = nullptr, int timeoutMs = 30000) const;
    // bramble-server publish FILE: copies a document into the publish area and raises its number.
    bool publish(const QString &file, QString *output = nullptr) const;
    // bramble-server poll set --cy Q A1 A2 A3 --en Q A1 A2 A3 (each list: question and 3 answers).
    bool setPoll(const QStringList &welsh, const QStringList &english, QString *output = nullptr) const;

    static QString serverBinary();

private:
    QString logPath() const;

    QTemporaryDir m_dir;
    QString m_seed;
    QStringList m_extra;
    std::unique_ptr<QProcess> m_process;
    QUrl m_baseUrl;
    quint16 m_port = 0;
    bool m_paused = false;
    QString m_error;
};
