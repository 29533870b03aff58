#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class AutomationHandler;
class QTcpServer;
class QTcpSocket;

// The automation channel: a line-delimited JSON protocol on 127.0.0.1 through which a script
// drives and reads the running app. Off unless BRAMBLE_AUTOMATION=<port>. One client is served
// at a time; others wait in the listen queue and are served when it leaves. Requests of one
// client are answered in order: a request that takes time (wait, drag) holds back the next.
//
// A request is {"cmd": "...", "id": any, ...arguments}; a reply {"id": ..., "ok": true, ...} or
// {"id": ..., "ok": false, "error": "..."}. A line that is not a JSON object, an unknown command
// or a missing or mistyped argument is answered with ok:false and the connection stays open.
class AutomationServer : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MAX_LINE = 1 << 20; // longer lines are refused, not buffered

    // Listens when BRAMBLE_AUTOMATION names a port; otherwise returns null and opens nothing.
    static AutomationServer *startIfRequested(AutomationHandler *handler, QObject *parent);

    AutomationServer(AutomationHandler *handler, QObject *parent = nullptr);
    // Listens on 127.0.0.1 only; port 0 picks a free port.
    bool listen(quint16 port);
    quint16 port() const;
    QString errorString() const;

    // The arguments a command takes; empty when the request is fine, else the error.
    static QString checkRequest(const QString &cmd, const class QJsonObject &request);

private:
    void takeNextClient();
    void readLines();
    void processNext();
    void answer(const class QJsonValue &id, bool ok, const class QJsonObject &fields, const QString &error);

    AutomationHandler *m_handler;
    QTcpServer *m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
    bool m_busy = false;
    bool m_discarding = false; // inside an over-long line: drop bytes up to its end
    int m_generation = 0;      // bumps with every client, so late replies go nowhere
};
