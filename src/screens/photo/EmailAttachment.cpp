/*
 * Sends a picture by e-mail in two requests, one after the other. sendEmail checks its input,
 * keeps the fields and uploads the file; uploaded reads the server's name for it from the reply
 * and posts the form with that name. m_request holds the number of whichever request is running
 * and is 0 between them. The outcome is told by email_success or email_failed, except for an
 * exchange that is cancelled, which reports nothing.
 */
#include "EmailAttachment.h"

#include "content/AddressRule.h"
#include "core/Save.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

// Without a client of its own it uses the shared one.
EmailAttachment::EmailAttachment(HttpClient *http, QObject *parent)
    : QObject(parent), m_http(http ? http : &HttpClient::shared()), m_base(BuildSettings::contentServerBase())
{
}

EmailAttachment::~EmailAttachment()
{
    // The reply handlers use this object, so none may arrive after it is gone.
    if (m_request)
        m_http->cancel(m_request);
}

bool EmailAttachment::isValidEmail(const QString &email)
{
    return AddressRule::isValid(email);
}

// Finds the fileName field in a form-encoded reply: "ok=1&fileName=a%2Bb+1.jpg" gives "a+b 1.jpg".
// Pairs without "=" are skipped, and an empty string means the field was not there.
QString EmailAttachment::fileNameOf(const QByteArray &reply)
{
    for (const QByteArray &pair : reply.trimmed().split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        QByteArray name = pair.left(eq), value = pair.mid(eq + 1);
        // Form encoding: "+" is a space, the rest is percent-escaped.
        name.replace('+', ' ');
        // Must precede the percent decoding, or a real plus sign, sent as %2B, would turn into a
        // space too.
        value.replace('+', ' ');
        if (QByteArray::fromPercentEncoding(name) == "fileName")
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return QString();
}

// Input that is refused emits email_failed before this returns, so listeners must be connected
// before the call.
void EmailAttachment::sendEmail(const QString &to_email, const QString &from_email, const QString &message_txt,
                                const QString &subject_text, const QString &attachment,
                                const QString &include_glimmet)
{
    if (m_request) {
        // A new exchange replaces one still running; the old one reports nothing more.
        m_http->cancel(m_request);
        // The checks below may return early, and the number of a cancelled request must not stay
        // behind.
        m_request = 0;
    }
    if (!Save::sending()) {
        // A grown-up has switched sending off: nothing is posted, whoever asks.
        Log::line(QStringLiteral("[ EmailAttachment ] sending is switched off"));
        emit email_failed();
        return;
    }
    if (!isValidEmail(to_email) || !isValidEmail(from_email)) {
        Log::line(QStringLiteral("[ EmailAttachment ] invalid data"));
        emit email_failed();
        return;
    }
    const QFileInfo info(attachment);
    // An empty path, a folder, a missing file and a size of exactly MAX_SIZE are all refused here.
    if (attachment.isEmpty() || !info.isFile() || info.size() >= MAX_SIZE) {
        Log::line(QStringLiteral("[ EmailAttachment ] File too big"));
        emit email_failed();
        return;
    }
    QFile file(attachment);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::line(QStringLiteral("[ EmailAttachment ] the picture file could not be read"));
        emit email_failed();
        return;
    }
    HttpUploadFile upload{UPLOAD_FIELD, info.fileName(), QStringLiteral("image/jpeg"), file.readAll()};
    // The file may have grown since it was measured.
    if (upload.data.size() >= MAX_SIZE) {
        Log::line(QStringLiteral("[ EmailAttachment ] File too big"));
        emit email_failed();
        return;
    }
    // Kept in members because the form is posted after the upload's reply, when the caller's
    // strings may be gone.
    m_to = to_email;
    m_from = from_email;
    m_message = message_txt;
    m_subject = subject_text;
    m_file = attachment;
    m_flag = include_glimmet;
    m_fileName.clear();
    m_request = m_http->upload(QUrl(m_base + QStringLiteral("php/upload.php")), upload, {}, this,
                               [this](const HttpReply &reply) {
                                   // Cleared before uploaded runs, since that stores the number of
                                   // the second request here.
                                   m_request = 0;
                                   // A status of 0 means there is no HTTP answer to quote, so the
                                   // error text is logged instead.
                                   if (!reply.ok)
                                       fail(QStringLiteral("upload: ") + (reply.status ? QString::number(reply.status) : reply.error));
                                   else
                                       uploaded(reply.body);
                               });
}

void EmailAttachment::uploaded(const QByteArray &reply)
{
    m_fileName = fileNameOf(reply);
    // Without the server's name for the file the mail could not refer to its attachment, so
    // nothing is posted.
    if (m_fileName.isEmpty()) {
        fail(QStringLiteral("upload: no fileName in the reply"));
        return;
    }
    // HttpClient::encodeForm escapes every reserved character, "+" included, so the server
    // reads back exactly what was typed.
    const HttpClient::Fields fields = {
        {QStringLiteral("to_email"), m_to},
        {QStringLiteral("from_email"), m_from},
        {QStringLiteral("message"), m_message.isEmpty() ? QStringLiteral(" ") : m_message},
        {QStringLiteral("subject"), m_subject},
        {QStringLiteral("attachment"), m_fileName},
        {QStringLiteral("include_glimmet"), m_flag},
    };
    m_request = m_http->postForm(QUrl(m_base + QStringLiteral("php/send.php")), fields, this,
                                 [this](const HttpReply &reply) {
                                     m_request = 0;
                                     // The body must be exactly "1"; even "1" with a line break
                                     // after it counts as a failure.
                                     if (reply.ok && reply.body == "1")
                                         emit email_success();
                                     else
                                         fail(QStringLiteral("mail: ") + (reply.ok ? QStringLiteral("reply other than 1")
                                                                                   : reply.status ? QString::number(reply.status)
                                                                                                  : reply.error));
                                 });
}

// Ends an exchange that had got as far as a request. m_request is already 0 by then, so a listener
// may call sendEmail again straight from the signal.
void EmailAttachment::fail(const QString &why)
{
    Log::line(QStringLiteral("[ EmailAttachment ] the exchange failed (%1)").arg(why));
    emit email_failed();
}
