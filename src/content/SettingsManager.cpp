/*
 * Loads the settings document and keeps the changeable settings in a key-value store. init() must
 * come before load(); when the document arrives, loaded() keeps it, opens the store and only then
 * emits complete(), so listeners find both ready. Toggles and strings share one stored record and
 * pass through mapValue() and setMapValue(). The track queries read the document and never the
 * store.
 */
#include "SettingsManager.h"

#include "platform/io/BrambleError.h"
#include "platform/io/KeyValueStore.h"
#include "platform/io/Log.h"
#include "platform/io/SingletonGuard.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

namespace {

// These names are keys in the saved record, and the last two are also the type values accepted in
// the document; renaming one loses touch with settings already saved.
const QString RECORD = QStringLiteral("settings");
const QString TOGGLE = QStringLiteral("toggle");
const QString STRING = QStringLiteral("string");

} // namespace

SettingsManager::SettingsManager() = default;

SettingsManager::~SettingsManager() = default;

void SettingsManager::init(const QString &loc)
{
    if (existing())
        return;
    SettingsManager *manager = create();
    manager->m_location = loc;
    manager->m_loader = new XmlLoader(loc, manager);
    // Connected here, once per singleton, so that repeated load() calls do not add further
    // connections.
    connect(manager->m_loader, &XmlLoader::complete, manager, &SettingsManager::loaded);
    connect(manager->m_loader, &XmlLoader::failed, manager, [manager](const QString &reason) {
        Log::line(QStringLiteral("[ SettingsManager ] Could not load '%1': %2").arg(manager->m_location, reason));
    });
}

void SettingsManager::load()
{
    if (!existing())
        throw BrambleError(QStringLiteral("SettingsManager.load() before SettingsManager.init()"));
    existing()->m_loader->load();
}

SettingsManager *SettingsManager::getInstance()
{
    return existing();
}

XmlDocument SettingsManager::xml()
{
    return existing() ? existing()->m_xml : nullptr;
}

void SettingsManager::loaded()
{
    m_xml = m_loader->document();
    // Needs m_xml, from which a new store is seeded.
    setUpStore();
    emit complete();
}

void SettingsManager::setUpStore()
{
    // A non-null m_store also tells the getters and setters that loading has finished.
    m_store = std::make_unique<KeyValueStore>(STORE_NAME);
    // An existing record is left whole, so the user's choices survive; entries added to the
    // document later are not merged into it.
    if (m_store->contains(RECORD))
        return;

    QJsonObject maps{{TOGGLE, QJsonObject()}, {STRING, QJsonObject()}};
    // If the element is missing this is a null node: the loop does nothing and a record with two
    // empty maps is saved.
    const pugi::xml_node shared = m_xml->document_element().child("sharedObjects");
    for (const pugi::xml_node child : shared.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString type = QString::fromUtf8(child.attribute("type").value());
        if (type != TOGGLE && type != STRING) {
            Log::line(QStringLiteral("[ SettingsManager ] Skipping shared object '%1' of type '%2'")
                          .arg(QString::fromUtf8(child.name()), type));
            continue;
        }
        // QJsonObject is a value, so the inner map is taken out, changed and put back. A child
        // <sound type="toggle">1</sound> ends up as "sound": "1" in the toggle map.
        QJsonObject map = maps.value(type).toObject();
        map.insert(QString::fromUtf8(child.name()), QString::fromUtf8(child.text().get()));
        maps.insert(type, map);
    }
    m_store->set(RECORD, maps);
}

QString SettingsManager::mapValue(const QString &map, const QString &name, bool *found)
{
    *found = false;
    // Reading before the store is open counts as not found, whereas setMapValue() throws, as the
    // write would be lost.
    if (!existing() || !existing()->m_store)
        return {};
    // Missing levels turn into empty objects, so no step needs its own check; a value that is not
    // a string counts as not found.
    const QJsonValue value = existing()->m_store->value(RECORD).toObject().value(map).toObject().value(name);
    *found = value.isString();
    return value.toString();
}

void SettingsManager::setMapValue(const QString &map, const QString &name, const QString &text)
{
    if (!existing() || !existing()->m_store)
        throw BrambleError(QStringLiteral("The settings store is not open before SettingsManager has loaded"));
    KeyValueStore &store = *existing()->m_store;
    // The store holds the record as a unit: it is read whole, changed in one map and written back,
    // which keeps the other map and the other names.
    QJsonObject record = store.value(RECORD).toObject();
    QJsonObject values = record.value(map).toObject();
    values.insert(name, text);
    record.insert(map, values);
    store.set(RECORD, record);
}

bool SettingsManager::getToggle(const QString &name)
{
    bool found = false;
    // A toggle that is missing, or holds anything but "1", reads as off, so found is not needed.
    return mapValue(TOGGLE, name, &found) == QLatin1String("1");
}

void SettingsManager::setToggle(const QString &name, bool on)
{
    setMapValue(TOGGLE, name, on ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<QString> SettingsManager::getString(const QString &name)
{
    bool found = false;
    const QString text = mapValue(STRING, name, &found);
    // Tells a stored empty string, which is returned, from a name with no entry.
    if (!found)
        return std::nullopt;
    return text;
}

void SettingsManager::setString(const QString &name, const QString &text)
{
    setMapValue(STRING, name, text);
}

QStringList SettingsManager::trackSpritesheetNames(const QString &trackName)
{
    const XmlDocument document = xml();
    pugi::xml_node track;
    if (document) {
        const QByteArray wanted = trackName.toUtf8();
        for (const pugi::xml_node node : document->document_element().child("tracks").children("track")) {
            if (wanted == node.attribute("name").value()) {
                // The first track of that name wins.
                track = node;
                break;
            }
        }
    }
    // Also reached when no document has loaded yet, with the same message.
    if (!track)
        throw BrambleError(QStringLiteral("A track with the name '%1' does not exist").arg(trackName));

    QString list = QString::fromUtf8(track.attribute("spritesheets").value());
    // Removes white space everywhere, even inside a name: "a, b c,,d" becomes "a,bc,,d" and then
    // the three names a, bc and d.
    list.remove(QRegularExpression(QStringLiteral("\\s")));
    return list.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

std::vector<pugi::xml_node> SettingsManager::trackSpritesheets(const QString &trackName)
{
    const QStringList names = trackSpritesheetNames(trackName);
    // xml() cannot be empty here, because the call above throws without a document.
    const pugi::xml_node sheets = xml()->document_element().child("spritesheets");
    std::vector<pugi::xml_node> result;
    for (const QString &name : names) {
        const pugi::xml_node sheet =
            sheets.find_child_by_attribute("spritesheet", "name", name.toUtf8().constData());
        if (sheet)
            result.push_back(sheet);
    }
    return result;
}
