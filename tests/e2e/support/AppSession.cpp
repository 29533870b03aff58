/*
 * Runs the real app as a child process against a local content server and drives it over a TCP
 * automation channel. start() brings up the server, an optional nginx proxy, the storage folder
 * and then the app, and connects once the app's log announces the channel. After that each command
 * is one line of JSON answered by one line, and the helpers for tapping, waiting and the parental
 * gate all go through send() and sendLine(). Calls block until they have an answer or run out of
 * time, and failures leave their reason in m_error. stopApp(), also called by the destructor, ends
 * the app before the server.
 */
#include "AppSession.h"

#include "TestContentServer.h"
#include "TestProxy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <algorithm>

AppSession::AppSession() : AppSession(Options()) {}

AppSession::AppSession(Options options) : m_options(std::move(options))
{
    // The app's output goes to a file: a pipe nobody reads could fill up and stall it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The log sits directly under m_storage, even when m_options.storage sends the app's own data
    // elsewhere.
    m_process.setStandardOutputFile(QDir(m_storage.path()).filePath(QStringLiteral("app.log")));
}

AppSession::~AppSession()
{
    stopApp();
}

quint16 AppSession::freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a port. The probe closes on return, which releases the number
    // for the process that is to listen on it.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Reads the whole file again on each call, so start() can poll it. A file that cannot be opened
// gives an empty string.
QString AppSession::log() const
{
    QFile file(QDir(m_storage.path()).filePath(QStringLiteral("app.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString AppSession::storageDir() const
{
    return m_options.storage.isEmpty() ? QDir(m_storage.path()).filePath(QStringLiteral("storage")) : m_options.storage;
}

bool AppSession::start(int timeoutMs)
{
    // The clock starts before the server and proxy do, so the time they take is taken off the
    // polling loop at the end.
    const QDeadlineTimer deadline(timeoutMs);
    // Through nginx with TLS when asked: the server learns its public address and its proxy.
    const QString proxyCerts = qEnvironmentVariable("BRAMBLE_E2E_NGINX");
    // Zero doubles as the mark for "no proxy" in the rest of this method. The port has to be
    // chosen before the server starts, because the server's arguments contain the public address.
    const quint16 proxyPort = proxyCerts.isEmpty() ? 0 : freePort();
    QStringList serverArguments = m_options.serverArguments;
    if (proxyPort)
        serverArguments << QStringLiteral("--public-url") << QStringLiteral("https://127.0.0.1:%1/app/").arg(proxyPort)
                        << QStringLiteral("--trusted-proxy") << QStringLiteral("127.0.0.1");
    // Each start gets a new server, and the assignment destroys one left from an earlier run, for
    // instance after quit().
    m_server = std::make_unique<TestContentServer>(m_options.serverSeedFolder, serverArguments);
    if (!m_server->start(timeoutMs)) {
        m_error = QStringLiteral("content server: ") + m_server->errorString();
        return false;
    }
    QString base = m_server->baseUrlString();
    if (proxyPort) {
        m_proxy = std::make_unique<TestProxy>();
        if (!m_proxy->start(proxyPort, m_server->port(), m_server->dataDir(), proxyCerts)) {
            m_error = QStringLiteral("nginx: ") + m_proxy->errorString();
            return false;
        }
        // From here on the app is given the proxy's address and no longer the server's own.
        base = m_proxy->baseUrl();
    }
    const QString storage = storageDir();
    QDir().mkpath(storage);
    // Seeded for the first start only: a restart finds what the app saved.
    if (!m_options.language.isEmpty() && !QFile::exists(QDir(storage).filePath(QStringLiteral("bramble_data.json")))) {
        // Save does not fill in a store that lacks some keys, and a missing volume reads as 0,
        // which is silence. The volume is therefore written along with the language. The key
        // "sending" can be left out because its absence reads as on.
        QFile save(QDir(storage).filePath(QStringLiteral("bramble_data.json")));
        save.open(QIODevice::WriteOnly);
        save.write(QJsonDocument(QJsonObject{{QStringLiteral("language"), m_options.language},
                                             {QStringLiteral("volume"), 1},
                                             {QStringLiteral("map1score"), 0},
                                             {QStringLiteral("map2score"), 0},
                                             {QStringLiteral("map3score"), 0}})
                       .toJson());
    }

    // A port is picked for each start, and reconnect() uses the same one later.
    m_port = freePort();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRAMBLE_AUTOMATION"), QString::number(m_port));
    env.insert(QStringLiteral("BRAMBLE_STORAGE"), storage);
    env.insert(QStringLiteral("BRAMBLE_SCREEN"), m_options.screen);
    env.insert(QStringLiteral("BRAMBLE_CONTENT_SERVER"), base);
    // The app's own requests check the certificate (the check trusts it system-wide); the web
    // engine keeps its own store, so its player page is let through here.
    if (proxyPort)
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                   (env.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")) + QStringLiteral(" --ignore-certificate-errors")).trimmed());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Inserted last, so a caller's variables replace those set above. Overriding
    // BRAMBLE_AUTOMATION would break the start, since the loop below looks for m_port in the log.
    env.insert(m_options.environment);
    m_process.setProcessEnvironment(env);
    const QString program = m_options.program.isEmpty() ? QStringLiteral(BRAMBLE_APP_BIN) : m_options.program;
    m_process.start(program, m_options.arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString());
        return false;
    }
    // The channel opens right after the window: try until it answers.
    const QString listening = QStringLiteral("[ Automation ] listening on 127.0.0.1:%1").arg(m_port);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("the app ended before the channel opened:\n") + log();
            return false;
        }
        // No connection is tried until the log names this very port.
        if (log().contains(listening)) {
            m_socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (m_socket.waitForConnected(2000))
                return true;
            // Puts the socket back to unconnected, so that the next round can call connectToHost()
            // again.
            m_socket.abort();
        }
        QThread::msleep(50);
    }
    m_error = QStringLiteral("the automation channel did not open on port %1:\n%2").arg(m_port).arg(log());
    return false;
}

// Sends one line and blocks until one full line comes back. Failures on this side are returned in
// the shape of an app reply, with "ok" false, so callers need a single check. Their "client:"
// prefix tells them from errors reported by the app, and tapWhenReady() depends on it.
QJsonObject AppSession::sendLine(const QByteArray &line, int timeoutMs)
{
    auto failure = [this](const QString &why) {
        m_error = QStringLiteral("client: ") + why;
        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), m_error}};
    };
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return failure(QStringLiteral("not connected"));
    // The newline ends the message, so it is added when the caller left it out.
    m_socket.write(line.endsWith('\n') ? line : line + '\n');
    if (!m_socket.waitForBytesWritten(5000))
        return failure(QStringLiteral("cannot send: ") + m_socket.errorString());
    const QDeadlineTimer deadline(timeoutMs);
    // A reply may arrive in pieces, so bytes alone are not enough: the loop goes on until a
    // newline is in the buffer.
    while (!m_socket.canReadLine()) {
        if (deadline.hasExpired())
            return failure(QStringLiteral("no reply within %1 ms").arg(timeoutMs));
        // The remaining time can reach 0 after the check above, so the wait is held to at least 1
        // ms. A wait that ends without data is fatal only if the connection is gone; otherwise the
        // deadline decides.
        if (!m_socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))
            && m_socket.state() != QAbstractSocket::ConnectedState)
            return failure(QStringLiteral("the app closed the channel"));
    }
    QJsonParseError error;
    const QJsonDocument reply = QJsonDocument::fromJson(m_socket.readLine(), &error);
    // Catches broken JSON as well as valid JSON of another kind, such as an array.
    if (!reply.isObject())
        return failure(QStringLiteral("reply is not a JSON object: ") + error.errorString());
    return reply.object();
}

QJsonObject AppSession::send(const QJsonObject &request, int timeoutMs)
{
    // Compact output has no line breaks. Indented JSON would be cut into several messages by the
    // line-based channel.
    return sendLine(QJsonDocument(request).toJson(QJsonDocument::Compact), timeoutMs);
}

// Returns the first node of that name marked visible. The result is an empty object when none is
// visible and also when the request failed, since a reply without "nodes" reads as an empty array.
QJsonObject AppSession::shownNode(const QString &name)
{
    const QJsonArray nodes = send({{QStringLiteral("cmd"), QStringLiteral("find")}, {QStringLiteral("name"), name}})
                                 .value(QStringLiteral("nodes"))
                                 .toArray();
    for (const QJsonValue &node : nodes) {
        if (node.toObject().value(QStringLiteral("visible")).toBool())
            return node.toObject();
    }
    return {};
}

// The array is read as x, y, width and height. A missing key or a short array gives zeros for the
// absent numbers, not an error.
QRectF AppSession::rectOf(const QJsonObject &node, const char *key)
{
    const QJsonArray r = node.value(QLatin1String(key)).toArray();
    return {r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble()};
}

// Repeats the tap while the app refuses it, for instance because the target is not there yet. The
// time limit is checked after each attempt, so at least one tap is sent and the last reply is what
// the caller gets. A "client:" error ends it at once, as waiting would not mend the channel.
QJsonObject AppSession::tapWhenReady(const QString &path, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QJsonObject reply = send({{QStringLiteral("cmd"), QStringLiteral("tap")}, {QStringLiteral("path"), path}});
        if (reply.value(QStringLiteral("ok")).toBool() || clock.elapsed() > timeoutMs
            || reply.value(QStringLiteral("error")).toString().startsWith(QStringLiteral("client:")))
            return reply;
        // Unlike a plain sleep, qWait() keeps this process's event loop running between attempts.
        QTest::qWait(200);
    }
}

// Waits for the gate, reads the three number words of its question and taps the matching keys.
// True means that the three taps were accepted, not that the gate has opened.
bool AppSession::answerGate(bool right, int timeoutMs)
{
    // The app times the wait itself. The client allows 5 seconds more, so the app's own timeout
    // reply arrives before sendLine() gives up.
    const QJsonObject shown = send({{QStringLiteral("cmd"), QStringLiteral("wait")}, {QStringLiteral("name"), QStringLiteral("ParentalGateMC")},
                                    {QStringLiteral("timeout_ms"), timeoutMs}},
                                   timeoutMs + 5000);
    if (!shown.value(QLatin1String("ok")).toBool()) {
        m_error = QStringLiteral("no parental gate: ") + text(shown);
        return false;
    }
    // The nodes of that name inside the gate's window.
    auto gateNodes = [this](const QString &name) {
        QList<QJsonObject> found;
        const QJsonArray nodes = send({{QStringLiteral("cmd"), QStringLiteral("find")}, {QStringLiteral("name"), name}})
                                     .value(QLatin1String("nodes")).toArray();
        for (const QJsonValue &node : nodes)
            if (node.toObject().value(QLatin1String("path")).toString().contains(QLatin1String("/ParentalGateMC/")))
                found << node.toObject();
        return found;
    };
    const QList<QJsonObject> questions = gateNodes(QStringLiteral("question_txt"));
    if (questions.isEmpty()) {
        m_error = QStringLiteral("the gate has no question");
        return false;
    }
    // The position of a word is its digit, so the order matters in both lists: "four" and "pedwar"
    // both sit at index 4.
    static const QStringList english{"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    static const QStringList welsh{"dim", "un", "dau", "tri", "pedwar", "pump", "chwech", "saith", "wyth", "naw"};
    const QString question = questions.first().value(QLatin1String("text")).toString();
    QList<int> digits;
    // Splits at spaces, commas and dots. "Tri, un, pedwar." becomes 3, 1, 4. Words in neither list
    // give -1 and are skipped, so other text around the numbers does no harm.
    for (const QString &word : question.split(QRegularExpression(QStringLiteral("[\\s,.]+")), Qt::SkipEmptyParts)) {
        const QString lower = word.toLower();
        const int digit = english.contains(lower) ? int(english.indexOf(lower)) : int(welsh.indexOf(lower));
        if (digit >= 0)
            digits << digit;
    }
    // Any other count means the question was misread, and it is given up before a key is touched.
    if (digits.size() != 3) {
        m_error = QStringLiteral("cannot read the gate's question: ") + question;
        return false;
    }
    if (!right)
        std::reverse(digits.begin(), digits.end());
    const QList<QJsonObject> keys = gateNodes(QStringLiteral("key_txt"));
    for (int digit : digits) {
        QString path;
        // The node found is the key's label, while the tap goes to its parent. Dropping the last
        // part of the path turns, say, "/x/ParentalGateMC/k/key_txt" into "/x/ParentalGateMC/k".
        for (const QJsonObject &key : keys)
            if (key.value(QLatin1String("text")).toString() == QString::number(digit))
                path = key.value(QLatin1String("path")).toString().section(QLatin1Char('/'), 0, -2);
        const QJsonObject reply = send({{QStringLiteral("cmd"), QStringLiteral("tap")}, {QStringLiteral("path"), path}});
        if (path.isEmpty() || !reply.value(QLatin1String("ok")).toBool()) {
            m_error = QStringLiteral("cannot tap the key %1: ").arg(digit) + text(reply);
            return false;
        }
    }
    return true;
}

// Opens a new connection to the app that is already running, on the port chosen by start().
bool AppSession::reconnect(int timeoutMs)
{
    m_socket.disconnectFromHost();
    // The close may already be complete when disconnectFromHost() returns, and then there is
    // nothing to wait for.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(timeoutMs);
    // Forces the socket to unconnected if the orderly close ran out of time, and discards anything
    // still buffered.
    m_socket.abort();
    m_socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!m_socket.waitForConnected(timeoutMs)) {
        m_error = QStringLiteral("client: cannot connect again: ") + m_socket.errorString();
        return false;
    }
    return true;
}

// The app does the waiting, and as in answerGate() the client's limit is 5 seconds longer, so a
// late screen is reported by the app and not as a lost reply.
bool AppSession::waitForScreen(const QString &screen, int timeoutMs)
{
    const QJsonObject reply = send({{QStringLiteral("cmd"), QStringLiteral("wait")},
                                    {QStringLiteral("screen"), screen},
                                    {QStringLiteral("timeout_ms"), timeoutMs}},
                                   timeoutMs + 5000);
    if (!reply.value(QLatin1String("ok")).toBool()) {
        m_error = reply.value(QLatin1String("error")).toString();
        return false;
    }
    return true;
}

// Asks the app to end and checks how it did: true requires an accepted command, an end within the
// limit, no crash and exit code 0. The content server stays up until stopApp() or the next
// start().
bool AppSession::quit(int timeoutMs)
{
    const QJsonObject reply = send({{QStringLiteral("cmd"), QStringLiteral("quit")}});
    if (!reply.value(QLatin1String("ok")).toBool()) {
        m_error = text(reply);
        return false;
    }
    if (!m_process.waitForFinished(timeoutMs)) {
        m_error = QStringLiteral("the app did not end within %1 ms").arg(timeoutMs);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

bool AppSession::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

// Ends the app by stages: a quit command if the channel is open, 5 seconds to finish, then a kill.
// The reply to quit is ignored because the process state decides. With no process running only the
// socket and server are released, so calling it twice does no harm.
void AppSession::stopApp()
{
    if (m_process.state() != QProcess::NotRunning) {
        if (m_socket.state() == QAbstractSocket::ConnectedState)
            send({{QStringLiteral("cmd"), QStringLiteral("quit")}}, 3000);
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    m_socket.abort();
    // Comes after the app has ended, so the app does not lose its server while shutting down.
    m_server.reset();
}

// Puts a whole reply on one line for use in error messages.
QString AppSession::text(const QJsonObject &reply)
{
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}
