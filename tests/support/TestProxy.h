#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// nginx in front of a TestContentServer, as a deployment puts it: the project's sample site
// (server/deploy/nginx-bramble.conf) with TLS on 127.0.0.1:PORT, the documents and media served
// from the server's data folder, the rest passed to the server. The certificate and key come
// from a folder (cert.pem, key.pem) that the caller made and, for the app, trusted; see
// scripts/nginx-check.sh. The destructor stops nginx.
class TestProxy {
public:
    TestProxy() = default;
    ~TestProxy();
    TestProxy(const TestProxy &) = delete;
    TestProxy &operator=(const TestProxy &) = delete;

    // False (see errorString()) when nginx does not start or does not answer within timeoutMs.
    bool start(quint16 port, quint16 upstreamPort, const QString &dataDir, const QString &certDir,
               int timeoutMs = 15000);
    QString baseUrl() const; // https://127.0.0.1:PORT/app/
    QString errorString() const { return m_error; }
    QString accessLog() const;

    static QString nginxBinary();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
