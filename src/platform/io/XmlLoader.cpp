/*
 * Turns a location into a parsed XML document, fetched over HTTP for a URL and read from disk
 * otherwise. Both ways end in finish(), which stores the outcome and emits one signal. Each load()
 * and cancel() raises a generation number, and finish() ignores an outcome that carries an older
 * one.
 */
#include "XmlLoader.h"

#include "HttpClient.h"
#include "Storage.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <sstream>

XmlLoader::XmlLoader(const QString &location, QObject *parent) : QObject(parent), m_location(location)
{
}

bool XmlLoader::isUrl(const QString &location)
{
    return location.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || location.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString XmlLoader::resolvePath(const QString &location)
{
    // A file: URL becomes a plain path first, as QFile does not open URLs.
    if (location.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(location).toLocalFile();
    if (QDir::isAbsolutePath(location))
        return location;
    return Storage::appFile(location);
}

void XmlLoader::load()
{
    // Captured by value in the callbacks below, so each outcome still knows which load() it
    // belongs to.
    const int generation = ++m_generation;
    m_loading = true;
    m_document.reset();
    m_error.clear();

    if (isUrl(m_location)) {
        HttpClient &http = m_http ? *m_http : HttpClient::shared();
        m_request = http.get(QUrl(m_location), this, [this, generation](const HttpReply &reply) {
            if (!reply.ok) {
                finish(generation, nullptr, reply.error);
                return;
            }
            QString error;
            XmlDocument document = parse(reply.body, &error);
            finish(generation, document, error);
        }, m_limits);
        return;
    }

    // Files are read at once but reported on the next turn of the event loop, so listeners
    // connected after load() still hear the outcome.
    QString error;
    XmlDocument document = parseFile(resolvePath(m_location), &error);
    // The queued call has this object as its context, so it is dropped if the loader is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this, generation, document, error] { finish(generation, document, error); },
        Qt::QueuedConnection);
}

void XmlLoader::cancel()
{
    // A file's outcome waiting in the event queue has no request to cancel; the new number alone
    // silences it.
    ++m_generation;
    m_loading = false;
    // The request is cancelled on the client set now, so setHttpClient() must not be called while
    // a download is under way.
    if (m_request)
        (m_http ? *m_http : HttpClient::shared()).cancel(m_request);
    m_request = 0;
}

void XmlLoader::finish(int generation, XmlDocument document, const QString &error)
{
    // After two quick load() calls the outcome numbered 1 stops here and only number 2 is
    // reported.
    if (generation != m_generation)
        return;
    // All state is set before the signal, so a slot can read document() or call load() again at
    // once.
    m_loading = false;
    m_document = document;
    m_error = document ? QString() : error;
    if (document)
        emit complete();
    else
        emit failed(m_error);
}

XmlDocument XmlLoader::parse(const QByteArray &text, QString *error)
{
    auto document = std::make_shared<pugi::xml_document>();
    // parse_ws_pcdata_single keeps a text that is only blanks (such as a one-blank message)
    // while still dropping the indentation between elements.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    // load_buffer() parses a copy of its own, so the document does not depend on text afterwards.
    const pugi::xml_parse_result result =
        document->load_buffer(text.constData(), size_t(text.size()), options, pugi::encoding_auto);
    QString reason;
    if (!result)
        reason = QStringLiteral("%1 at offset %2").arg(QString::fromUtf8(result.description())).arg(result.offset);
    else if (!document->document_element())
        reason = QStringLiteral("no root element");
    // On success error is left untouched, so callers pass in an empty string.
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return document;
}

XmlDocument XmlLoader::parseFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return nullptr;
    }
    return parse(file.readAll(), error);
}

QByteArray XmlLoader::serialise(const pugi::xml_document &document)
{
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, which would put blanks into the stored text
    // that the document does not have.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}
