/*
 * Runs a loader for one document: load() starts it, and on success the document is kept here and
 * the loader is dropped before complete() goes out.
 */
#include "XMLManager.h"

#include "platform/io/Log.h"

XMLManager::XMLManager(const QString &loc, QObject *parent) : QObject(parent), m_location(loc)
{
    makeLoader();
}

void XMLManager::makeLoader()
{
    m_loader = new XmlLoader(m_location, this);
    connect(m_loader, &XmlLoader::complete, this, [this] {
        m_xml = m_loader->document();
        // The loader has done its work; the document lives on here.
        m_loader->deleteLater();
        // Null makes the next load() build a new loader; after a failure the old one stays and is
        // started again.
        m_loader = nullptr;
        emit complete();
    });
    connect(m_loader, &XmlLoader::failed, this, [this](const QString &reason) {
        Log::line(QStringLiteral("[ XMLManager ] Could not load '%1': %2").arg(m_location, reason));
    });
}

void XMLManager::load()
{
    if (!m_loader)
        makeLoader();
    m_loader->load();
}
