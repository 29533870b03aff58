/*
 * Moves from step to step through callbacks: init() requests the list, versionsArrived() parses
 * it, compare() turns it into the work queue m_updates, and fetchNext() and documentReady() then
 * alternate until m_handled reaches the queue's end. m_handled is both the count of documents
 * tried and the index of the one in progress. A deadline timer runs alongside and can end the run
 * between two steps, so steps that may still be called afterwards check m_done first. storeList()
 * needs a parsed m_fetched.
 */
#include "UpdateScreen.h"

#include "XMLUpdate.h"
#include "platform/io/BrambleError.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Log.h"
#include "platform/io/Ticker.h"

#include <QRandomGenerator>
#include <QUrl>

namespace {

// Used both as the path below the server's base address and as the name given to XMLUpdate to load
// and store the list.
const QString VERSIONS = QStringLiteral("xml/versions.xml");

// The nodes are handles into the document: they are valid only while it lives, and a change made
// through them changes the document itself. A null document gives an empty list.
std::vector<pugi::xml_node> versionsOf(const XmlDocument &document)
{
    std::vector<pugi::xml_node> list;
    if (document) {
        for (const pugi::xml_node node : document->document_element().children("version"))
            list.push_back(node);
    }
    return list;
}

} // namespace

UpdateScreen::UpdateScreen(HttpClient *http, QGraphicsItem *parent)
    : State(parent), m_http(http ? http : &HttpClient::shared()), m_xmlUpdate(new XMLUpdate(m_http, this))
{
    setName(QStringLiteral("UpdateScreen"));
    connect(m_xmlUpdate, &XMLUpdate::xml_ready, this, &UpdateScreen::documentReady);
}

UpdateScreen::~UpdateScreen() = default;

QStringList UpdateScreen::updateList() const
{
    QStringList names;
    for (const Entry &entry : m_updates)
        names << entry.name;
    return names;
}

void UpdateScreen::init()
{
    if (m_started)
        return;
    m_started = true;
    // The random number makes the address differ from start to start, so a cache that goes by
    // address does not answer with an older list.
    const QString url = BuildSettings::contentServerBase() + VERSIONS + QLatin1Char('?')
                        + QString::number(QRandomGenerator::global()->generateDouble(), 'f', 16);
    Log::line(QStringLiteral("[ UpdateScreen ] Fetching the versions list: ") + url);
    Ticker::instance().callLater(DEADLINE_MS, this, [this] { deadlinePassed(); });
    m_versionsRequest = m_http->get(QUrl(url), this, [this](const HttpReply &reply) {
        m_versionsRequest = 0;
        versionsArrived(reply.ok, reply.body, reply.error);
    }, HttpLimits{XMLUpdate::MAX_DOCUMENT_BYTES, VERSIONS_FIRST_BYTE_MS});
}

void UpdateScreen::deadlinePassed()
{
    if (m_done)
        return;
    // A nonzero id means the list is still on its way, so m_fetched is empty and there is nothing
    // for storeList() to work on.
    if (m_versionsRequest) {
        // As a failed fetch: nothing is written.
        Log::line(QStringLiteral("[ UpdateScreen ] No complete versions list within %1 ms; keeping the documents on the device")
                      .arg(DEADLINE_MS));
        m_http->cancel(m_versionsRequest);
        m_versionsRequest = 0;
        finish();
        return;
    }
    // With three updates and m_handled at 1, the last two still have fetched at false, and
    // storeList() gives them their old numbers.
    m_xmlUpdate->cancel();
    Log::line(QStringLiteral("[ UpdateScreen ] Out of time after %1 of %2 documents; the rest are tried at the next start")
                  .arg(m_handled).arg(m_updates.size()));
    storeList();
    finish();
}

void UpdateScreen::versionsArrived(bool ok, const QByteArray &body, const QString &error)
{
    if (!ok) {
        Log::line(QStringLiteral("[ UpdateScreen ] No versions list (%1); keeping the documents on the device").arg(error));
        finish();
        return;
    }
    QString parseError;
    m_fetched = XmlLoader::parse(body, &parseError);
    if (!m_fetched) {
        Log::line(QStringLiteral("[ UpdateScreen ] The versions list is not XML (%1); keeping the documents on the device").arg(parseError));
        finish();
        return;
    }
    compare();
    if (m_updates.empty()) {
        Log::line(QStringLiteral("[ UpdateScreen ] Nothing new"));
        finish();
        return;
    }
    Log::line(QStringLiteral("[ UpdateScreen ] To fetch: ") + updateList().join(QStringLiteral(", ")));
    fetchNext();
}

qint64 UpdateScreen::timestampOf(const pugi::xml_node &version)
{
    bool ok = false;
    // A missing or unreadable number becomes 0, the value compare() also uses for an entry with no
    // stored partner: " 12 " reads as 12, "12a" as 0.
    const qint64 value = QString::fromUtf8(version.attribute("timestamp").value()).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

void UpdateScreen::compare()
{
    try {
        m_stored = XMLUpdate::quickLoadXML(VERSIONS);
    } catch (const BrambleError &) {
        m_stored.reset();  // no list anywhere: every entry compares with 0
    }
    const std::vector<pugi::xml_node> fetched = versionsOf(m_fetched);
    const std::vector<pugi::xml_node> stored = versionsOf(m_stored);
    if (fetched.size() > size_t(MAX_ENTRIES))
        Log::line(QStringLiteral("[ UpdateScreen ] The versions list has %1 entries; only the first %2 count")
                      .arg(fetched.size()).arg(MAX_ENTRIES));
    for (size_t i = 0; i < std::min(fetched.size(), size_t(MAX_ENTRIES)); ++i) {
        // Entries pair by position, whatever their names. A lower number than the stored one
        // counts as much as a higher one: a server that was reset or repaired must be able to
        // mend the devices that stored what it served before.
        const qint64 old = i < stored.size() ? timestampOf(stored[i]) : 0;
        // Fetched numbers 5, 7, 9 against stored 5, 8 skip the first entry and go on with the
        // other two: 7 differs from 8, and 9 from the 0 of a missing partner.
        if (timestampOf(fetched[i]) == old)
            continue;
        const QString name = QString::fromUtf8(fetched[i].attribute("xml").value());
        // The name becomes a file path in the cache: anything but a plain name is refused.
        if (!XMLUpdate::isPlainName(name)) {
            Log::line(QStringLiteral("[ UpdateScreen ] Skipping an entry whose name is not a plain document name"));
            continue;
        }
        // Unchanged and refused entries leave gaps, so the list position is kept: changes at 1 and
        // 4 become m_updates[0] and m_updates[1].
        m_updates.push_back({int(i), name});
    }
}

void UpdateScreen::fetchNext()
{
    if (m_done)
        return;
    if (m_handled >= int(m_updates.size())) {
        storeList();
        finish();
        return;
    }
    const Entry &entry = m_updates[size_t(m_handled)];
    Log::line(QStringLiteral("[ UpdateScreen ] Fetching '%1' (%2 of %3)")
                  .arg(entry.name).arg(m_handled + 1).arg(m_updates.size()));
    m_xmlUpdate->replaceXML(BuildSettings::contentServerBase() + QStringLiteral("xml/") + entry.name
                            + QStringLiteral(".xml"));
}

void UpdateScreen::documentReady()
{
    if (m_done || m_handled >= int(m_updates.size()))
        return;
    // A failed document counts as handled too, so it does not hold up the ones after it.
    m_updates[size_t(m_handled)].fetched = m_xmlUpdate->latest_xml() != nullptr;
    ++m_handled;
    Ticker::instance().callLater(PAUSE_MS, this, [this] { fetchNext(); });
}

void UpdateScreen::storeList()
{
    // A document that could not be fetched keeps its old number in the stored list, so the
    // next start tries it again.
    const std::vector<pugi::xml_node> fetched = versionsOf(m_fetched);
    const std::vector<pugi::xml_node> stored = versionsOf(m_stored);
    for (const Entry &entry : m_updates) {
        if (entry.fetched)
            continue;
        // If the list says 7 over a stored 8 and the document failed, 8 goes back into the list,
        // so the next start finds the difference again while the server still says 7.
        const size_t i = size_t(entry.position);
        const qint64 old = i < stored.size() ? timestampOf(stored[i]) : 0;
        pugi::xml_attribute timestamp = fetched[i].attribute("timestamp");
        timestamp.set_value(QByteArray::number(old).constData());
    }
    // Entries past the ones acted on are not kept: they were never compared.
    for (size_t i = size_t(MAX_ENTRIES); i < fetched.size(); ++i)
        fetched[i].parent().remove_child(fetched[i]);
    // Written only after the documents have been tried: a run broken off before this leaves the
    // old list in place to compare against.
    if (XMLUpdate::writeCached(VERSIONS, *m_fetched))
        Log::line(QStringLiteral("[ UpdateScreen ] Stored the versions list (%1 of %2 documents fetched)")
                      .arg(std::count_if(m_updates.begin(), m_updates.end(), [](const Entry &e) { return e.fetched; }))
                      .arg(m_updates.size()));
    else
        Log::line(QStringLiteral("[ UpdateScreen ] Could not store the versions list"));
}

void UpdateScreen::finish()
{
    if (m_done)
        return;
    // Set before the dispatch, so a listener that asks isDone() gets true and a nested finish()
    // returns at once.
    m_done = true;
    signal.dispatch();
}
