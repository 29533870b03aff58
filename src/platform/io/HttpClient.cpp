/*
 * Runs HTTP requests as entries in m_pending, keyed by id. get(), postForm() and upload() start a
 * reply and pass it to track(), which stores the entry and connects the time limits, size checks
 * and completion. While the client lives, an entry leaves only through take(), called by
 * finished() and cancel(), so whichever comes first wins and the other finds nothing. A broken
 * limit goes through refuse(), which notes the reason and aborts; finished() then reports it.
 */
#include "HttpClient.h"

#include "Ticker.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
}

HttpClient::~HttpClient()
{
    for (auto &[id, pending] : m_pending) {
        QObject::disconnect(pending.contextWatch);
        // Must come before abort(), which emits finished at once: finished() would erase the entry
        // from the map this loop is walking and call back during destruction.
        pending.reply->disconnect(this);
        pending.reply->abort();
        pending.reply->deleteLater();
    }
}

HttpClient &HttpClient::shared()
{
    // Parented to the application so it is gone before Qt's networking shuts down.
    static QPointer<HttpClient> client;
    // The QPointer turns null when the application object deletes the client, so a later call
    // creates a new one instead of using a dangling pointer.
    if (!client)
        client = new HttpClient(QCoreApplication::instance());
    return *client;
}

QNetworkRequest HttpClient::makeRequest(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    return request;
}

int HttpClient::get(const QUrl &url, QObject *context, Callback done, const HttpLimits &limits)
{
    return track(m_manager->get(makeRequest(url)), context, std::move(done), limits, DEFAULT_DEADLINE_MS);
}

int HttpClient::postForm(const QUrl &url, const Fields &fields, QObject *context, Callback done,
                         const HttpLimits &limits)
{
    QNetworkRequest request = makeRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    return track(m_manager->post(request, encodeForm(fields)), context, std::move(done), limits,
                 DEFAULT_DEADLINE_MS);
}

int HttpClient::upload(const QUrl &url, const HttpUploadFile &file, const Fields &fields,
                       QObject *context, Callback done, const HttpLimits &limits)
{
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multi->append(part);
    }
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                           .arg(file.fieldName, file.fileName));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader,
                       file.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                  : file.contentType);
    filePart.setBody(file.data);
    multi->append(filePart);

    QNetworkReply *reply = m_manager->post(makeRequest(url), multi);
    // The manager reads the parts while sending, so they must live as long as the reply; as its
    // child they are deleted with it.
    multi->setParent(reply);
    return track(reply, context, std::move(done), limits, UPLOAD_DEADLINE_MS);
}

int HttpClient::track(QNetworkReply *reply, QObject *context, Callback done, HttpLimits limits,
                      int defaultDeadlineMs)
{
    // Zero or less takes the default here, whereas a firstByteMs of 0 means no first-byte check at
    // all.
    if (limits.maxBytes <= 0)
        limits.maxBytes = DEFAULT_MAX_BYTES;
    if (limits.deadlineMs <= 0)
        limits.deadlineMs = defaultDeadlineMs;
    const int id = m_nextId++;
    Pending pending{reply, std::move(done), {}, false, {}, {}, limits.maxBytes};
    if (context)
        pending.contextWatch = connect(context, &QObject::destroyed, this, [this, id] { cancel(id); });
    // Stored before the reply's signals are connected, because the handlers find their request by
    // id. It also makes late timers harmless: once the entry is gone they do nothing.
    m_pending.emplace(id, std::move(pending));
    if (limits.firstByteMs > 0) {
        // Headers alone count as an answer, even before any of the body.
        const auto answered = [this, id] {
            if (auto it = m_pending.find(id); it != m_pending.end())
                it->second.answered = true;
        };
        connect(reply, &QNetworkReply::metaDataChanged, this, answered);
        connect(reply, &QIODevice::readyRead, this, answered);
        const int ms = limits.firstByteMs;
        Ticker::instance().callLater(ms, reply, [this, id, ms] {
            if (auto it = m_pending.find(id); it != m_pending.end() && !it->second.answered)
                refuse(id, QStringLiteral("no answer within %1 ms").arg(ms));
        });
    }
    // The whole reply by the deadline: a server that sends a byte now and then never trips
    // the transfer timeout, which only counts silence.
    const int deadline = limits.deadlineMs;
    Ticker::instance().callLater(deadline, reply, [this, id, deadline] {
        refuse(id, QStringLiteral("not complete within %1 ms").arg(deadline));
    });
    // The body is taken as it arrives and the transfer stopped as soon as it shows it is too
    // large, so it is never held whole. The small read buffer makes the network thread wait
    // for this one rather than queue whatever arrives faster than it is taken.
    const qint64 max = limits.maxBytes;
    // The extra byte lets a body over a small cap show itself: a cap of 100 gives a buffer of 101.
    // The default cap of 1 MiB gives the 256 KiB buffer.
    reply->setReadBufferSize(qMin<qint64>(max + 1, READ_BUFFER_BYTES));
    // Refuses on the declared length, before the body is in. An undeclared length arrives as -1
    // and passes, leaving the count to takeBody().
    connect(reply, &QNetworkReply::downloadProgress, this, [this, id, max](qint64, qint64 total) {
        if (total > max)
            refuse(id, QStringLiteral("larger than %1 bytes").arg(max));
    });
    connect(reply, &QIODevice::readyRead, this, [this, id, max] { takeBody(id, max); });
    // finished() is always emitted from the event loop, so callers never see a completion
    // inside the call that started the request.
    connect(reply, &QNetworkReply::finished, this, [this, id] { finished(id); });
    return id;
}

std::optional<HttpClient::Pending> HttpClient::take(int id)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return std::nullopt;
    Pending pending = std::move(it->second);
    m_pending.erase(it);
    QObject::disconnect(pending.contextWatch);
    return pending;
}

void HttpClient::takeBody(int id, qint64 max)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end() || !it->second.refusal.isEmpty())
        return;
    Pending &pending = it->second;
    // Checked before reading: with a cap of 1000, 900 bytes held and 200 waiting make 1100 and the
    // request is refused, while exactly 1000 passes.
    if (pending.body.size() + pending.reply->bytesAvailable() > max) {
        pending.body.clear();
        refuse(id, QStringLiteral("larger than %1 bytes").arg(max));
        return;
    }
    pending.body += pending.reply->readAll();
}

void HttpClient::refuse(int id, const QString &why)
{
    const auto it = m_pending.find(id);
    // The first reason stands; later ones are ignored, as are ids already finished.
    if (it == m_pending.end() || !it->second.refusal.isEmpty())
        return;
    // Set before abort(), because finished() runs inside that call and reads it. It also erases
    // the entry, so the iterator must not be used afterwards.
    it->second.refusal = why;
    // abort() emits finished, which reports the refusal.
    it->second.reply->abort();
}

void HttpClient::finished(int id)
{
    // The entry is out of the map before the callback runs, so the callback may start or cancel
    // other requests.
    std::optional<Pending> taken = take(id);
    if (!taken)
        return;
    Pending &pending = *taken;
    QNetworkReply *reply = pending.reply;
    HttpReply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen() && pending.refusal.isEmpty()) {  // an aborted (timed-out) reply is closed
        // Adds bytes that no readyRead has handed over yet, which is why the cap is checked once
        // more.
        result.body = pending.body + reply->readAll();
        if (result.body.size() > pending.maxBytes) {
            result.body.clear();
            pending.refusal = QStringLiteral("larger than %1 bytes").arg(pending.maxBytes);
        }
    }
    result.ok = pending.refusal.isEmpty() && reply->error() == QNetworkReply::NoError && result.status >= 200
                && result.status < 300;
    // A refusal comes first, since the reply itself would only report that it was aborted. The
    // status text serves answers outside 2xx that Qt does not count as errors.
    if (!pending.refusal.isEmpty())
        result.error = pending.refusal;
    else if (!result.ok)
        result.error = reply->error() != QNetworkReply::NoError
                           ? reply->errorString()
                           : QStringLiteral("HTTP status %1").arg(result.status);
    // Deferred because this runs inside the reply's own signal.
    reply->deleteLater();
    if (pending.done)
        pending.done(result);
}

void HttpClient::cancel(int id)
{
    std::optional<Pending> pending = take(id);
    if (!pending)
        return;
    // The callback was taken out with the entry and is dropped uncalled; disconnecting keeps the
    // abort's signals from reaching this object.
    pending->reply->disconnect(this);
    pending->reply->abort();
    pending->reply->deleteLater();
}

// Joins the pairs with "&": ("a b", "1&2") and ("c", "") give "a%20b=1%262&c=". Even an empty pair
// adds "=", so an empty body reliably marks the first pair.
QByteArray HttpClient::encodeForm(const Fields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}
