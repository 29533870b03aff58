#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

// Connections that end together: when the scope is released, or goes. A screen keeps one for
// its listeners (State); a part that listens for a while (a drag, an open form) keeps its own.
class ConnectionScope
{
public:
    ConnectionScope() = default;
    ConnectionScope(const ConnectionScope &) = delete;
    ConnectionScope &operator=(const ConnectionScope &) = delete;
    ~ConnectionScope() { release(); }

    QMetaObject::Connection add(QMetaObject::Connection connection)
    {
        m_connections << connection;
        return connection;
    }
    ConnectionScope &operator<<(QMetaObject::Connection connection)
    {
        m_connections << connection;
        return *this;
    }
    void release()
    {
        const QList<QMetaObject::Connection> connections = std::exchange(m_connections, {});
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
    }
    bool isEmpty() const { return m_connections.isEmpty(); }

private:
    QList<QMetaObject::Connection> m_connections;
};
