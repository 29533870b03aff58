/*
 * Checks a message, posts it as a form and turns the reply into a success or failure signal. The
 * checks run in sendEmail() before anything is stored or sent; the reply is judged in a callback
 * that may outlive the object.
 */
#include "Email.h"

#include "content/AddressRule.h"
#include "core/Save.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Log.h"

#include <QPointer>
#include <QUrl>

Email::Email(HttpClient *http, QObject *parent)
    : QObject(parent), m_http(http ? http : &HttpClient::shared()), m_url(BuildSettings::messageSendUrl())
{
}

bool Email::isValidEmail(const QString &email)
{
    return AddressRule::isValid(email);
}

void Email::sendEmail(const QString &to_email, const QString &from_email, const QString &message_txt,
                      const QString &subject_text)
{
    if (!Save::sending()) {
        // A grown-up has switched sending off: nothing is posted, whoever asks.
        Log::line(QStringLiteral("[ Email ] sending is switched off"));
        emit email_failed();
        return;
    }
    if (!isValidEmail(to_email) || !isValidEmail(from_email)) {
        Log::line(QStringLiteral("[ Email ] invalid data"));
        emit email_failed();
        return;
    }
    // Reached only after both checks, so a refused call leaves the previous message's values in
    // place.
    m_to = to_email;
    m_from = from_email;
    m_message = message_txt;
    m_subject = subject_text;
    const HttpClient::Fields fields = {
        {QStringLiteral("to_email"), to_email},
        {QStringLiteral("from_email"), from_email},
        {QStringLiteral("message"), message_txt},
        {QStringLiteral("subject"), subject_text},
        {QStringLiteral("include_glimmet"), QStringLiteral("yes")},
    };
    // No context: a request already sent runs to its end even if the form goes away first;
    // only its outcome is then dropped.
    QPointer<Email> self(this);
    m_http->postForm(QUrl(m_url), fields, nullptr, [self](const HttpReply &reply) {
        if (!self)
            return;
        // A completed transfer is not enough, because the script reports its own result in the
        // body: "1" succeeds, while "1" with a trailing newline fails.
        if (reply.ok && reply.body == "1") {
            emit self->email_success();
        } else {
            Log::line(QStringLiteral("[ Email ] the mail script did not accept the message (%1)")
                          .arg(reply.ok ? QStringLiteral("reply other than 1") : reply.error));
            emit self->email_failed();
        }
    });
}
