/*
 * Runs the server program as a child process and follows it through its log file. start() launches
 * it on a free port and reads the log until the listening line gives the address, which baseUrl()
 * and port() then return. stop() and kill() end the process and drop m_process, while the data
 * folder and log stay until the object goes, so start() can follow again. runAdmin() starts a
 * separate short-lived process on the same data folder, and publish() and setPoll() are built on
 * it.
 */
#include "TestContentServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

#ifndef BRAMBLE_SERVER_BIN
#error "BRAMBLE_SERVER_BIN must name the built bramble-server"
#endif

TestContentServer::TestContentServer(const QString &seedFolder, const QStringList &extraArguments)
    : m_seed(seedFolder), m_extra(extraArguments)
{
}

TestContentServer::~TestContentServer()
{
    if (isRunning())
        stop();
}

QString TestContentServer::serverBinary() { return QStringLiteral(BRAMBLE_SERVER_BIN); }

QString TestContentServer::dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

QString TestContentServer::logPath() const { return m_dir.filePath(QStringLiteral("server.log")); }

QString TestContentServer::log() const
{
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// m_process is null before the first start() and after stop() or kill(), and a process that ended
// by itself counts as not running too.
bool TestContentServer::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

bool TestContentServer::start(int timeoutMs)
{
    m_error.clear();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    if (isRunning()) {
        m_error = QStringLiteral("the server is running already");
        return false;
    }
    QStringList args{QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--host"),
                     QStringLiteral("127.0.0.1"), QStringLiteral("--data"), dataDir()};
    if (!m_seed.isEmpty())
        args << QStringLiteral("--seed") << m_seed;
    args << m_extra;

    // Only what is written after this point is searched below. Without it, a restart would find
    // the listening line of the previous run and return its old port. The size is 0 while there is
    // no log yet.
    const qint64 logStart = QFileInfo(logPath()).size(); // a restart appends to the same log
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(serverBinary());
    m_process->setArguments(args);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Append goes with logStart: truncating the log would leave that offset past the new text.
    m_process->setStandardOutputFile(logPath(), QIODevice::Append);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->start();
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(serverBinary(), m_process->errorString());
        m_process.reset();
        return false;
    }

    static const QRegularExpression listening(
        QStringLiteral(R"(^\[ Server \] listening on (http://127\.0\.0\.1:(\d+)/\S*)$)"),
        QRegularExpression::MultilineOption);
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QFile f(logPath());
        if (f.open(QIODevice::ReadOnly) && f.seek(logStart)) {
            const QString text = QString::fromUtf8(f.readAll());
            const auto match = listening.match(text);
            if (match.hasMatch()) {
                m_baseUrl = QUrl(match.captured(1));
                m_port = match.captured(2).toUShort();
                return true;
            }
        }
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("bramble-server exited before listening:\n") + log();
            m_process.reset();
            return false;
        }
        m_process->waitForFinished(20); // a short sleep that notices an early exit
    }
    m_error = QStringLiteral("bramble-server did not report listening within %1 ms:\n").arg(timeoutMs) + log();
    // The member function, not the system call: it ends the process and clears m_process, so that
    // start() can be tried again.
    kill();
    return false;
}

bool TestContentServer::pause()
{
    // The leading :: is needed, because the member kill() hides the system call of that name.
    if (!isRunning() || ::kill(pid_t(m_process->processId()), SIGSTOP) != 0)
        return false;
    m_paused = true;
    return true;
}

bool TestContentServer::resume()
{
    if (!isRunning() || ::kill(pid_t(m_process->processId()), SIGCONT) != 0)
        return false;
    m_paused = false;
    return true;
}

bool TestContentServer::stop(int timeoutMs)
{
    if (!m_process)
        return false;
    if (m_paused)
        resume(); // a frozen process would not act on SIGTERM
    // Stays false when SIGKILL was needed. A server that had already ended before stop() is still
    // judged by its exit status.
    bool graceful = false;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate(); // SIGTERM
        if (m_process->waitForFinished(timeoutMs)) {
            graceful = m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
        } else {
            m_process->kill();
            m_process->waitForFinished(timeoutMs);
        }
    } else {
        graceful = m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    }
    // Only after the process has ended: destroying a QProcess that is still running kills it.
    m_process.reset();
    m_paused = false;
    return graceful;
}

void TestContentServer::kill()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill(); // SIGKILL, which a paused process gets too
        m_process->waitForFinished(10000);
    }
    m_process.reset();
    m_paused = false;
}

bool TestContentServer::runAdmin(const QStringList &args, QString *output, int timeoutMs) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(serverBinary(), args + QStringList{QStringLiteral("--data"), dataDir()});
    // The timeout applies to each wait on its own, so a call can take up to twice timeoutMs.
    const bool finished = p.waitForStarted(timeoutMs) && p.waitForFinished(timeoutMs);
    if (!finished)
        p.kill();
    // Filled in on failure as well, so that a test can show why the command was refused.
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool TestContentServer::publish(const QString &file, QString *output) const
{
    return runAdmin({QStringLiteral("publish"), file}, output);
}

bool TestContentServer::setPoll(const QStringList &welsh, const QStringList &english, QString *output) const
{
    // A question and three answers for each language. Any other count returns false without
    // running the command and leaves output as it was.
    if (welsh.size() != 4 || english.size() != 4)
        return false;
    return runAdmin(QStringList{QStringLiteral("poll"), QStringLiteral("set"), QStringLiteral("--cy")} + welsh +
                        QStringList{QStringLiteral("--en")} + english,
                    output);
}
