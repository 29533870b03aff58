#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The outcome of one HTTP request.
struct HttpReply
{
    bool ok = false;  // the transfer finished and the server answered with a 2xx status
    int status = 0;   // the HTTP status, 0 when no answer arrived
    QByteArray body;
    QString error;    // why it failed, for diagnostic lines
};

// Bounds on one download; 0 takes the client's default (see HttpClient).
struct HttpLimits
{
    qint64 maxBytes = 0;  // a larger body (declared or received) fails the request as it arrives
    int firstByteMs = 0;  // nothing received by then (on the Ticker) fails the request
    int deadlineMs = 0;   // the whole reply not in by then (on the Ticker) fails the request
};

// A file sent in a multipart upload.
struct HttpUploadFile
{
    QString fieldName;
    QString fileName;
    QString contentType;
    QByteArray data;
};

// The app's one HTTP client: GET, URL-encoded form POST and multipart upload on
// QNetworkAccessManager. Completions always arrive on a later turn of the app's thread, never
// inside the call that starts the request. Every transfer has a timeout of its own (15 s by
// default), so a server that accepts a connection and never answers reads as a failure, and
// a deadline for the whole reply, so one that trickles its body reads as a failure too. Every
// reply has a size cap: a body beyond it is dropped as it arrives, never held whole.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int DEFAULT_TRANSFER_TIMEOUT_MS = 15000;
    // For requests whose limits leave these at 0: a reply (a form's answer, an upload's) is a
    // few bytes; a download or a form post is over within the deadline, an upload within
    // UPLOAD_DEADLINE_MS (a photo over a slow uplink).
    static constexpr qint64 DEFAULT_MAX_BYTES = 1024 * 1024;
    static constexpr int DEFAULT_DEADLINE_MS = 20000;
    static constexpr int UPLOAD_DEADLINE_MS = 60000;
    static constexpr qint64 READ_BUFFER_BYTES = 256 * 1024;
    using Fields = QList<std::pair<QString, QString>>;
    using Callback = std::function<void(const HttpReply &)>;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // The client every screen uses; it lives as long as the application object.
    static HttpClient &shared();

    int transferTimeout() const { return m_transferTimeoutMs; }
    // Applies to requests started afterwards; milliseconds of no progress before giving up.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

    // Each returns a request id. When context is given and destroyed first, the request is
    // aborted and done is never called.
    int get(const QUrl &url, QObject *context, Callback done, const HttpLimits &limits = {});
    int postForm(const QUrl &url, const Fields &fields, QObject *context, Callback done,
                 const HttpLimits &limits = {});
    int upload(const QUrl &url, const HttpUploadFile &file, const Fields &fields, QObject *context,
               Callback done, const HttpLimits &limits = {});

    // Aborts a request without calling back; unknown or finished ids are ignored.
    void cancel(int id);
    int pendingCount() const { return int(m_pending.size()); }

    // application/x-www-form-urlencoded body; every byte outside the unreserved set is escaped.
    static QByteArray encodeForm(const Fields &fields);

private:
    QNetworkRequest makeRequest(const QUrl &url) const;
    int track(QNetworkReply *reply, QObject *context, Callback done, HttpLimits limits, int defaultDeadlineMs);
    // Moves what has arrived into the pending body, refusing a body larger than max.
    void takeBody(int id, qint64 max);
    void refuse(int id, const QString &why);
    void finished(int id);

    struct Pending
    {
        QNetworkReply *reply;
        Callback done;
        QMetaObject::Connection contextWatch;
        bool answered = false;
        QString refusal;  // why the client itself ended the transfer
        QByteArray body;  // what has arrived so far
        qint64 maxBytes = 0;
    };

    // Removes a request from the pending list and stops watching its context.
    std::optional<Pending> take(int id);

    QNetworkAccessManager *m_manager;
    std::map<int, Pending> m_pending;
    int m_nextId = 1;
    int m_transferTimeoutMs = DEFAULT_TRANSFER_TIMEOUT_MS;
};
