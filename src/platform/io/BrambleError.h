#pragma once

#include <QString>
#include <stdexcept>

// The error raised for programming errors: an unregistered screen, a missing symbol,
// picture or track. The message names the missing item.
class BrambleError : public std::runtime_error
{
public:
    explicit BrambleError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
