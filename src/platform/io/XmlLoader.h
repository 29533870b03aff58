#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <pugixml.hpp>

class HttpClient;

// A parsed XML document, shared by whoever keeps it (managers, Lang, the update).
using XmlDocument = std::shared_ptr<pugi::xml_document>;

// Loads one XML document from a path or an http(s) URL and parses it with pugixml. A relative
// path is resolved against the app's installed folder. load() always completes on a later turn
// of the event loop: complete() with document() set, or failed() with a reason.
class XmlLoader : public QObject
{
    Q_OBJECT
public:
    explicit XmlLoader(const QString &location, QObject *parent = nullptr);

    const QString &location() const { return m_location; }
    // The client used for URLs (by default HttpClient::shared()).
    void setHttpClient(HttpClient *client) { m_http = client; }
    // Bounds on a URL's download (size, time to the first byte).
    void setLimits(const HttpLimits &limits) { m_limits = limits; }

    // Starts loading; a load already under way is superseded.
    void load();
    bool isLoading() const { return m_loading; }
    // Stops a load under way; neither complete() nor failed() follows.
    void cancel();
    XmlDocument document() const { return m_document; }
    const QString &errorText() const { return m_error; }

    static bool isUrl(const QString &location);
    // The file a non-URL location names: absolute paths as they are, relative ones under
    // Storage::appDir().
    static QString resolvePath(const QString &location);

    // Synchronous helpers. A text without a root element counts as not well-formed.
    static XmlDocument parse(const QByteArray &text, QString *error = nullptr);
    static XmlDocument parseFile(const QString &path, QString *error = nullptr);
    // The document as stored: UTF-8 without byte-order mark or XML declaration, exactly the
    // parsed nodes (comments and the original declaration are not kept by the parser).
    static QByteArray serialise(const pugi::xml_document &document);

signals:
    void complete();
    void failed(const QString &reason);

private:
    void finish(int generation, XmlDocument document, const QString &error);

    QString m_location;
    HttpClient *m_http = nullptr;
    HttpLimits m_limits;
    int m_request = 0;
    XmlDocument m_document;
    QString m_error;
    bool m_loading = false;
    int m_generation = 0;
};
