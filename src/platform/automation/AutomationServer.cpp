/*
 * Serves line-based JSON commands over a local TCP socket, to one client at a time. Bytes pass
 * from readLines(), which cuts them into lines, to processNext(), which parses and checks each
 * request before the handler gets it. One request runs at a time: m_busy holds the others in
 * m_lines until the reply comes. m_generation ties a reply to the client that asked, so an answer
 * that comes after a disconnect is dropped.
 */
#include "AutomationServer.h"

#include "AutomationHandler.h"
#include "platform/io/Log.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <exception>

namespace {

enum class Kind { String, Number, Bool, Point };

struct Argument
{
    const char *name;
    Kind kind;
    bool required;
};

struct Command
{
    const char *name;
    std::initializer_list<Argument> arguments;
};

// The table checkRequest() tests requests against: each argument has a name, a JSON kind and
// whether it is required. Rules that span several arguments can't be expressed here and follow the
// table check in that method.
const Command COMMANDS[] = {
    {"screen", {}},
    {"tree", {{"path", Kind::String, false}, {"visible", Kind::Bool, false}}},
    {"find", {{"name", Kind::String, true}}},
    {"tap", {{"path", Kind::String, false}, {"x", Kind::Number, false}, {"y", Kind::Number, false}}},
    {"drag", {{"from", Kind::Point, true}, {"to", Kind::Point, true}, {"ms", Kind::Number, false}, {"steps", Kind::Number, false},
              {"hold", Kind::Bool, false}}},
    {"wheel", {{"x", Kind::Number, true}, {"y", Kind::Number, true}, {"notches", Kind::Number, false}, {"shift", Kind::Bool, false}}},
    {"type", {{"path", Kind::String, true}, {"text", Kind::String, true}}},
    {"key", {{"key", Kind::String, true}}},
    {"wait", {{"screen", Kind::String, false}, {"name", Kind::String, false}, {"timeout_ms", Kind::Number, false}}},
    {"state", {}},
    {"sounds", {}},
    {"snapshot", {{"file", Kind::String, true}}},
    {"quit", {}},
};

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::String: return "a string";
    case Kind::Number: return "a number";
    case Kind::Bool: return "true or false";
    case Kind::Point: return "[x, y]";
    }
    return "";
}

bool hasKind(const QJsonValue &value, Kind kind)
{
    switch (kind) {
    case Kind::String: return value.isString();
    case Kind::Number: return value.isDouble();
    case Kind::Bool: return value.isBool();
    case Kind::Point: {
        const QJsonArray point = value.toArray();
        // toArray() gives an empty array for any other JSON type, so the checks reject it without
        // a conversion error. [10, 20.5] passes; [10] and [10, "20"] do not.
        return value.isArray() && point.size() == 2 && point[0].isDouble() && point[1].isDouble();
    }
    }
    return false;
}

} // namespace

AutomationServer *AutomationServer::startIfRequested(AutomationHandler *handler, QObject *parent)
{
    const QString value = qEnvironmentVariable("BRAMBLE_AUTOMATION");
    if (value.isEmpty())
        return nullptr;
    bool number = false;
    const uint port = value.toUInt(&number);
    // 70000 parses as a number but is refused here, because the cast to quint16 below would turn
    // it into 4464.
    if (!number || port > 65535) {
        Log::line(QStringLiteral("[ Automation ] BRAMBLE_AUTOMATION must be a port number, not '%1': channel off").arg(value));
        return nullptr;
    }
    auto *server = new AutomationServer(handler, parent);
    if (!server->listen(quint16(port))) {
        Log::line(QStringLiteral("[ Automation ] cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server->errorString()));
        delete server;
        return nullptr;
    }
    // Logs the port really in use: for a request of 0 the system picks a free one, and this line
    // is how a client learns it.
    Log::line(QStringLiteral("[ Automation ] listening on 127.0.0.1:%1").arg(server->port()));
    return server;
}

AutomationServer::AutomationServer(AutomationHandler *handler, QObject *parent)
    : QObject(parent), m_handler(handler), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &AutomationServer::takeNextClient);
}

bool AutomationServer::listen(quint16 port)
{
    // Bound to the loopback address, so only programs on the same machine can connect.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 AutomationServer::port() const
{
    return m_server->serverPort();
}

QString AutomationServer::errorString() const
{
    return m_server->errorString();
}

// Returns the problem as text for the client, or an empty string when the request may be run.
// Arguments that the table doesn't list are ignored.
QString AutomationServer::checkRequest(const QString &cmd, const QJsonObject &request)
{
    const Command *command = nullptr;
    for (const Command &candidate : COMMANDS) {
        if (cmd == QLatin1String(candidate.name))
            command = &candidate;
    }
    if (!command)
        return QStringLiteral("unknown command '%1'").arg(cmd);
    for (const Argument &argument : command->arguments) {
        const QString name = QLatin1String(argument.name);
        // An absent optional argument is fine, but one that is present must have the right kind; a
        // JSON null counts as present and is refused.
        if (!request.contains(name)) {
            if (argument.required)
                return QStringLiteral("'%1' needs the argument '%2' (%3)").arg(cmd, name, QLatin1String(kindName(argument.kind)));
            continue;
        }
        if (!hasKind(request.value(name), argument.kind))
            return QStringLiteral("'%1' of '%2' must be %3").arg(name, cmd, QLatin1String(kindName(argument.kind)));
    }
    // Commands whose arguments are required in groups.
    if (cmd == QLatin1String("tap")) {
        // The table marks all three as optional, so {"cmd":"tap","x":5} gets this far and is
        // refused here for lack of y.
        const bool byPath = request.contains(QLatin1String("path"));
        const bool byPoint = request.contains(QLatin1String("x")) && request.contains(QLatin1String("y"));
        if (!byPath && !byPoint)
            return QStringLiteral("'tap' needs 'path', or 'x' and 'y'");
    }
    if (cmd == QLatin1String("wait") && !request.contains(QLatin1String("screen")) && !request.contains(QLatin1String("name")))
        return QStringLiteral("'wait' needs 'screen' or 'name' (or both)");
    return {};
}

void AutomationServer::takeNextClient()
{
    // Further clients stay queued in m_server until the current one disconnects, when the handler
    // below calls this again.
    if (m_client || !m_server->hasPendingConnections())
        return;
    QTcpSocket *socket = m_server->nextPendingConnection();
    m_client = socket;
    // Everything kept per client is reset here, so half a line or a pending command of the last
    // client can't affect this one.
    ++m_generation;
    m_buffer.clear();
    m_lines.clear();
    m_busy = false;
    m_discarding = false;
    connect(socket, &QTcpSocket::readyRead, this, &AutomationServer::readLines);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        socket->deleteLater();
        if (m_client == socket)
            m_client = nullptr;
        // Counted up on leaving as well as on arrival, so a late reply is already stale when no
        // new client has come.
        ++m_generation;
        takeNextClient();
    });
    // Data may have arrived before readyRead was connected, and no signal would announce it again.
    readLines();
}

void AutomationServer::readLines()
{
    if (!m_client)
        return;
    // Reads can end anywhere in a line. If the data is one full request, a newline and the start
    // of a second, the first goes to m_lines and the start waits in m_buffer for the next read.
    const QByteArray data = m_client->readAll();
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype end = data.indexOf('\n', start);
        const QByteArray piece = data.mid(start, end < 0 ? -1 : end - start);
        start = end < 0 ? data.size() : end + 1;
        if (!m_discarding)
            m_buffer += piece;
        if (m_buffer.size() > MAX_LINE) {
            // Answered once, when the line is found to be too long; the rest of it is dropped.
            if (!m_discarding)
                m_lines.append(QByteArray("\x01toolong"));
            m_discarding = true;
            m_buffer.clear();
        }
        // The newline ends the line whether it was kept or dropped, so reading starts afresh even
        // after an overlong one.
        if (end >= 0) {
            if (!m_discarding)
                m_lines.append(m_buffer);
            m_buffer.clear();
            m_discarding = false;
        }
    }
    processNext();
}

void AutomationServer::processNext()
{
    // Runs until a request is waiting for its reply. If the handler replies inside handle(),
    // m_busy is false again and the loop simply goes on; for a later reply, the queued call
    // restarts it.
    while (!m_busy && !m_lines.isEmpty() && m_client) {
        QByteArray line = m_lines.takeFirst();
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // The marker put in by readLines() takes its turn in the queue, so the error is answered
        // in order with the other requests.
        if (line == "\x01toolong") {
            answer(QJsonValue::Null, false, {}, QStringLiteral("line longer than %1 bytes").arg(MAX_LINE));
            continue;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        // A valid document can still be an array, such as [1, 2], which has no parse error and so
        // needs its own message.
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            const QString why = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                              : QStringLiteral("not an object");
            answer(QJsonValue::Null, false, {}, QStringLiteral("not a JSON object: %1").arg(why));
            continue;
        }
        const QJsonObject request = document.object();
        const QJsonValue id = request.value(QLatin1String("id"));
        const QJsonValue cmdValue = request.value(QLatin1String("cmd"));
        if (!cmdValue.isString()) {
            answer(id, false, {}, QStringLiteral("the request has no \"cmd\" string"));
            continue;
        }
        const QString cmd = cmdValue.toString();
        if (const QString problem = checkRequest(cmd, request); !problem.isEmpty()) {
            answer(id, false, {}, problem);
            continue;
        }
        // Set before handle() because the reply may come during that call and clear it.
        m_busy = true;
        const int generation = m_generation;
        AutomationReply reply([this, id, generation](bool ok, const QJsonObject &fields, const QString &error) {
            if (generation != m_generation)
                return; // that client has gone
            answer(id, ok, fields, error);
            m_busy = false;
            // Queued: a reply given inside handle() must not recurse into the next request.
            QMetaObject::invokeMethod(this, &AutomationServer::processNext, Qt::QueuedConnection);
        });
        try {
            m_handler->handle(cmd, request, reply);
        } catch (const std::exception &error) {
            // If the handler had already replied before it threw, this call does nothing, since
            // the first answer uses up the sender.
            reply.fail(QStringLiteral("'%1' failed: %2").arg(cmd, QString::fromUtf8(error.what())));
        }
    }
}

void AutomationServer::answer(const QJsonValue &id, bool ok, const QJsonObject &fields, const QString &error)
{
    if (!m_client)
        return;
    QJsonObject reply = fields;
    // Inserted after the handler's fields, so id and ok replace any fields of the same name. A
    // request without an id is answered with null.
    reply.insert(QLatin1String("id"), id.isUndefined() ? QJsonValue(QJsonValue::Null) : id);
    reply.insert(QLatin1String("ok"), ok);
    if (!ok)
        reply.insert(QLatin1String("error"), error);
    // Compact JSON has no line breaks of its own, so the newline marks the end of each answer.
    m_client->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
    m_client->flush();
}
