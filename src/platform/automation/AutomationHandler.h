#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

// The answer to one automation request. Exactly one of ok() or fail() counts; later calls and
// calls after the client has gone are ignored, so a slow command never writes to the wrong
// client.
class AutomationReply
{
public:
    using Sender = std::function<void(bool ok, const QJsonObject &fields, const QString &error)>;
    explicit AutomationReply(Sender sender) : m_sender(std::make_shared<Sender>(std::move(sender))) {}

    void ok(const QJsonObject &fields = {}) const { send(true, fields, {}); }
    // extra: fields that help the client understand the failure (e.g. the current screen).
    void fail(const QString &error, const QJsonObject &extra = {}) const { send(false, extra, error); }

private:
    void send(bool ok, const QJsonObject &fields, const QString &error) const
    {
        if (!*m_sender)
            return;
        Sender sender = std::move(*m_sender);
        *m_sender = nullptr;
        sender(ok, fields, error);
    }
    std::shared_ptr<Sender> m_sender;
};

// What the app implements to serve automation commands. The server has already checked that
// the command is known and that its arguments are there and of the right type.
class AutomationHandler
{
public:
    virtual ~AutomationHandler() = default;
    // Runs cmd with the request's arguments; answers through reply, at once or later.
    virtual void handle(const QString &cmd, const QJsonObject &request, const AutomationReply &reply) = 0;
};
