#pragma once

#include <QObject>
#include <QString>

class HttpClient;

// The message form's mail sender: one URL-encoded POST to the mail script at messageSendUrl.
// Every sendEmail call ends in exactly one of the two signals: email_failed at once (before the
// call returns) when sending is switched off (Save::sending) or either address fails the address
// rule, else email_success when the reply is exactly "1" and email_failed for any other reply
// or a failed transfer.
class Email : public QObject
{
    Q_OBJECT
public:
    // http defaults to HttpClient::shared(); url to BuildSettings::messageSendUrl().
    explicit Email(HttpClient *http = nullptr, QObject *parent = nullptr);

    void setUrl(const QString &url) { m_url = url; }
    QString url() const { return m_url; }

    void sendEmail(const QString &to_email, const QString &from_email, const QString &message_txt,
                   const QString &subject_text);
    static bool isValidEmail(const QString &email);

    // Held during a send.
    QString toEmail() const { return m_to; }
    QString fromEmail() const { return m_from; }
    QString message() const { return m_message; }
    QString subject() const { return m_subject; }

signals:
    void email_success();
    void email_failed();

private:
    HttpClient *m_http;
    QString m_url;
    QString m_to;
    QString m_from;
    QString m_message;
    QString m_subject;
};
