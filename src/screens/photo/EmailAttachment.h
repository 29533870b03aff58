#pragma once

#include <QObject>
#include <QString>

class HttpClient;

// One upload-and-mail exchange with the content server for the photo send form: the picture
// file goes to php/upload.php as a multipart upload, then the mail request names the stored
// file (the reply's fileName) to php/send.php. Every sendEmail call ends in exactly one of the
// two signals. Refusals found before any request (sending switched off by a grown-up, an
// address that fails the address rule, a missing file, a file of MAX_SIZE bytes or more) are
// signalled before the call returns, so a caller connects first and calls second.
class EmailAttachment : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MAX_SIZE = 2048000;
    // The multipart field the server's upload script reads the picture from.
    static inline const QString UPLOAD_FIELD = QStringLiteral("Filedata");

    // http defaults to HttpClient::shared(); base to BuildSettings::contentServerBase().
    explicit EmailAttachment(HttpClient *http = nullptr, QObject *parent = nullptr);
    ~EmailAttachment() override;

    void setBase(const QString &base) { m_base = base; }
    QString base() const { return m_base; }

    // attachment: the path of the picture file (empty: none). include_glimmet: "true"/"false".
    void sendEmail(const QString &to_email, const QString &from_email, const QString &message_txt,
                   const QString &subject_text, const QString &attachment = QString(),
                   const QString &include_glimmet = QString());
    static bool isValidEmail(const QString &email);
    // The fileName variable of an upload reply (URL-encoded form variables); empty when absent.
    static QString fileNameOf(const QByteArray &reply);

    bool busy() const { return m_request != 0; }
    // Held during an exchange.
    QString toEmail() const { return m_to; }
    QString fromEmail() const { return m_from; }
    QString message() const { return m_message; }
    QString subject() const { return m_subject; }
    QString attachment() const { return m_file; }
    QString includeGlimmet() const { return m_flag; }
    QString fileName() const { return m_fileName; }

signals:
    void email_success();
    void email_failed();

private:
    void uploaded(const QByteArray &reply);
    void fail(const QString &why);

    HttpClient *m_http;
    QString m_base;
    int m_request = 0;
    QString m_to;
    QString m_from;
    QString m_message;
    QString m_subject;
    QString m_file;
    QString m_flag;
    QString m_fileName;
};
