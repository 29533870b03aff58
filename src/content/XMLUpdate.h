#pragma once

#include "platform/io/XmlLoader.h"

#include <QObject>
#include <QString>

class HttpClient;

// One fetch-and-store of a document into the cache (the private storage folder's "xml/"), and
// the synchronous read that prefers a cached copy to the shipped one.
class XMLUpdate : public QObject
{
    Q_OBJECT
public:
    // Far above any shipped document (a few KB), far below memory trouble.
    static constexpr qint64 MAX_DOCUMENT_BYTES = 4 * 1024 * 1024;

    explicit XMLUpdate(HttpClient *http = nullptr, QObject *parent = nullptr);

    // Fetches url (with a random cache-defeating query) and, when it parses, writes it to the
    // cache under "xml/" + its file name; xml_ready() follows on a later turn either way.
    // Only a plain document name ("xml/<letters, digits, _ or ->.xml") is ever written, and
    // only a document that carries what the shipped copy carries (DocumentShape: a login page
    // or an empty language document served in its place is refused). A body over
    // MAX_DOCUMENT_BYTES is refused as it arrives.
    void replaceXML(const QString &url);
    // Stops a fetch under way: nothing is written and xml_ready does not follow.
    void cancel();
    // The document of the last operation; empty after a failure.
    XmlDocument latest_xml() const { return m_latest; }
    const QString &relativePath() const { return m_relativePath; }
    const QString &fetchedUrl() const { return m_url; }

    // The document at the last two segments of path ("xml/lang_cy.xml", or a server URL of the
    // same document): the cached copy when it parses, else the shipped one. Raises BrambleError
    // when neither exists (or parses).
    static XmlDocument quickLoadXML(const QString &path);
    // The last two segments of a path or URL, joined by "/" (the query is ignored).
    static QString lastTwoSegments(const QString &path);
    // Letters, digits, "_" and "-" only: a name that cannot leave the cache's xml/ folder.
    static bool isPlainName(const QString &name);
    // Writes a document into the private storage folder atomically; false when the write failed.
    static bool writeCached(const QString &relativePath, const pugi::xml_document &document);
    // What a fetched document for relativePath lacks of the shipped copy (DocumentShape), empty
    // when it may replace it (always when nothing of that name is shipped).
    static QString lacksOfShippedCopy(const QString &relativePath, const pugi::xml_document &document);

signals:
    void xml_ready();

private:
    void done(XmlDocument document);

    HttpClient *m_http;
    XmlLoader *m_loader = nullptr;
    QString m_relativePath;
    QString m_url;
    XmlDocument m_latest;
};
