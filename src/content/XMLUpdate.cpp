#include "XMLUpdate.h"

#include "DocumentShape.h"

#include "platform/io/BrambleError.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Log.h"
#include "platform/io/Storage.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <cmath>

XMLUpdate::XMLUpdate(HttpClient *http, QObject *parent)
    : QObject(parent), m_http(http ? http : &HttpClient::shared())
{
}

QString XMLUpdate::lastTwoSegments(const QString &path)
{
    QString plain = path;
    if (XmlLoader::isUrl(path))
        plain = QUrl(path).path();
    const QStringList segments = plain.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    return segments.mid(qMax(0, segments.size() - 2)).join(QLatin1Char('/'));
}

bool XMLUpdate::isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
    return plain.match(name).hasMatch();
}

void XMLUpdate::replaceXML(const QString &url)
{
    m_url = url;
    m_relativePath = lastTwoSegments(url);
    m_latest.reset();
    if (m_loader) {
        m_loader->disconnect(this);
        m_loader->deleteLater();
        m_loader = nullptr;
    }

    const QString folder = m_relativePath.section(QLatin1Char('/'), 0, 0);
    const QString file = m_relativePath.section(QLatin1Char('/'), 1);
    if (folder != QLatin1String("xml") || !file.endsWith(QLatin1String(".xml"))
        || !isPlainName(file.chopped(4))) {
        Log::line(QStringLiteral("[ XMLUpdate ] Refusing to store '%1'").arg(m_relativePath));
        QMetaObject::invokeMethod(this, [this] { done(nullptr); }, Qt::QueuedConnection);
        return;
    }

    const int query = int(std::lround(QRandomGenerator::global()->generateDouble() * 100000));
    m_url = url + QLatin1Char('?') + QString::number(query);
    m_loader = new XmlLoader(m_url, this);
    m_loader->setHttpClient(m_http);
    m_loader->setLimits({MAX_DOCUMENT_BYTES, 0});
    connect(m_loader, &XmlLoader::complete, this, [this] { done(m_loader->document()); });
    connect(m_loader, &XmlLoader::failed, this, [this](const QString &reason) {
        Log::line(QStringLiteral("[ XMLUpdate ] Could not fetch '%1': %2").arg(m_relativePath, reason));
        done(nullptr);
    });
    m_loader->load();
}

void XMLUpdate::cancel()
{
    if (!m_loader)
        return;
    m_loader->cancel();
    m_loader->disconnect(this);
    m_loader->deleteLater();
    m_loader = nullptr;
}

QString XMLUpdate::lacksOfShippedCopy(const QString &relativePath, const pugi::xml_document &document)
{
    const XmlDocument shipped = XmlLoader::parseFile(Storage::appFile(relativePath));
    if (!shipped)
        return {};
    return DocumentShape::firstMissing(*shipped, document);
}

void XMLUpdate::done(XmlDocument document)
{
    if (document) {
        // Kept out of the cache, where it would win over every later shipped copy: a document
        // that lacks a text (or is some other page altogether) would blank it for good.
        const QString missing = lacksOfShippedCopy(m_relativePath, *document);
        if (!missing.isEmpty()) {
            Log::line(QStringLiteral("[ XMLUpdate ] Refusing '%1': it lacks %2 of the shipped copy")
                          .arg(m_relativePath, missing.left(200)));
            document.reset();
        }
    }
    if (document && !writeCached(m_relativePath, *document)) {
        Log::line(QStringLiteral("[ XMLUpdate ] Could not write '%1'").arg(m_relativePath));
        document.reset();
    }
    m_latest = document;
    if (document)
        Log::line(QStringLiteral("[ XMLUpdate ] Stored '%1'").arg(m_relativePath));
    emit xml_ready();
}

bool XMLUpdate::writeCached(const QString &relativePath, const pugi::xml_document &document)
{
    const QString path = Storage::privateFile(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A write cut short (the app killed, the disk full) leaves the earlier copy in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(XmlLoader::serialise(document));
    return file.commit();
}

XmlDocument XMLUpdate::quickLoadXML(const QString &path)
{
    const QString relative = lastTwoSegments(path);
    const QString cached = Storage::privateFile(relative);
    if (QFileInfo::exists(cached)) {
        QString error;
        if (XmlDocument document = XmlLoader::parseFile(cached, &error)) {
            // A copy stored before this version of the app lacks the texts it added (a new
            // dialog would show blank labels): the shipped copy stands in until the server
            // publishes a complete one. The versions list is the server's own and has no shape.
            const QString missing = relative == QLatin1String("xml/versions.xml") ? QString()
                                                                                   : lacksOfShippedCopy(relative, *document);
            if (missing.isEmpty())
                return document;
            Log::line(QStringLiteral("[ XMLUpdate ] Cached '%1' lacks %2 of the shipped copy; using the shipped copy")
                          .arg(relative, missing.left(200)));
        } else {
            // A damaged cached copy must not stop start-up: the shipped copy stands in.
            Log::line(QStringLiteral("[ XMLUpdate ] Cached '%1' is unreadable (%2); using the shipped copy")
                          .arg(relative, error));
        }
    }
    const QString shipped = Storage::appFile(relative);
    QString error;
    if (XmlDocument document = XmlLoader::parseFile(shipped, &error))
        return document;
    throw BrambleError(QStringLiteral("The document '%1' does not exist").arg(relative));
}
