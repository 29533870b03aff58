/*
 * Turns the project's sample nginx site into one that runs in a temporary folder, and starts nginx
 * on it. start() rewrites ports, paths and certificate names in the text, checks that nothing of
 * the old values is left, wraps the site in a minimal main configuration and tries the port until
 * it accepts a connection. The configuration, logs and temporary files share m_dir, which
 * accessLog() reads from. The destructor ends nginx before the members, and with them the folder,
 * are destroyed.
 */
#include "TestProxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

TestProxy::~TestProxy()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        // Returns at once if nginx ended in the first wait; after kill() it waits for the process
        // to be gone.
        m_process->waitForFinished(5000);
    }
}

QString TestProxy::nginxBinary()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    // The fallback covers a PATH without /usr/sbin, which is common for ordinary users.
    return found.isEmpty() ? QStringLiteral("/usr/sbin/nginx") : found;
}

QString TestProxy::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1/app/").arg(m_port); }

QString TestProxy::accessLog() const
{
    QFile f(m_dir.filePath(QStringLiteral("access.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool TestProxy::start(quint16 port, quint16 upstreamPort, const QString &dataDir, const QString &certDir, int timeoutMs)
{
    m_port = port;
    QFile sample(QStringLiteral(BRAMBLE_SOURCE_DIR "/server/deploy/nginx-bramble.conf"));
    if (!sample.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read ") + sample.fileName();
        return false;
    }
    QString site = QString::fromUtf8(sample.readAll());
    // Comments go first, so that a port or path mentioned in one neither gets rewritten nor trips
    // the check for leftovers.
    site.remove(QRegularExpression(QStringLiteral(R"((?m)^\s*#[^\n]*\n)")));
    // Only the TLS site, on loopback: the plain-HTTP redirect (port 80) is left out.
    site.remove(QRegularExpression(QStringLiteral(R"(server \{\s*listen 80;.*?\n\}\n)"),
                                   QRegularExpression::DotMatchesEverythingOption));
    // Drops the IPv6 listeners, lines such as "listen [::]:443 ssl http2;", so that only the
    // loopback address is bound.
    site.remove(QRegularExpression(QStringLiteral(R"(\n\s*listen \[::\]:\d+[^\n]*)")));
    site.replace(QStringLiteral("listen 443 ssl http2;"), QStringLiteral("listen 127.0.0.1:%1 ssl http2;").arg(port));
    site.replace(QStringLiteral("server 127.0.0.1:8080;"), QStringLiteral("server 127.0.0.1:%1;").arg(upstreamPort));
    site.replace(QStringLiteral("/var/lib/bramble-server"), dataDir);
    site.replace(QStringLiteral("/etc/ssl/certs/bramble.example.org.pem"), certDir + QStringLiteral("/cert.pem"));
    site.replace(QStringLiteral("/etc/ssl/private/bramble.example.org.key"), certDir + QStringLiteral("/key.pem"));
    // replace() does nothing, silently, when its text is not found, so a changed sample shows up
    // here as a leftover. The check sees the new values too: port and upstreamPort must not be
    // 8080, and dataDir must not lie under /var/lib.
    if (site.contains(QStringLiteral(":8080")) || site.contains(QStringLiteral("listen 80")) ||
        site.contains(QStringLiteral("/var/lib"))) {
        m_error = QStringLiteral("the sample site no longer has the shape this helper rewrites");
        return false;
    }
    const QString dir = m_dir.path();
    QFile conf(m_dir.filePath(QStringLiteral("nginx.conf")));
    if (!conf.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write nginx.conf");
        return false;
    }
    // Workers as root: the data folder lives in the test's private temporary folder.
    conf.write(QStringLiteral("user root;\nworker_processes 1;\ndaemon off;\npid %1/nginx.pid;\n"
                              "error_log %1/error.log;\nevents {}\nhttp {\n  access_log %1/access.log;\n"
                              "  client_body_temp_path %1/body; proxy_temp_path %1/proxy;\n"
                              "  fastcgi_temp_path %1/fcgi; uwsgi_temp_path %1/uwsgi; scgi_temp_path %1/scgi;\n%2\n}\n")
                   .arg(dir, site)
                   .toUtf8());
    // Closing writes out what is still buffered; nginx must find the complete file when it starts.
    conf.close();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(m_dir.filePath(QStringLiteral("nginx.out")));
    // "daemon off" in the configuration keeps nginx in the foreground, so m_process is nginx
    // itself and the destructor can end it.
    m_process->start(nginxBinary(), {QStringLiteral("-p"), dir, QStringLiteral("-c"), conf.fileName()});
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process->state() == QProcess::NotRunning) {
            QFile out(m_dir.filePath(QStringLiteral("nginx.out")));
            out.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("nginx ended: ") + QString::fromUtf8(out.readAll());
            return false;
        }
        // A plain TCP connection is enough to see that the port is open; no TLS handshake takes
        // place, so the certificate is not tried here.
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (probe.waitForConnected(200))
            return true;
        // A refused connection returns quickly, so without this pause the loop would spin.
        QThread::msleep(50);
    }
    m_error = QStringLiteral("nginx did not listen on port %1").arg(port);
    return false;
}
