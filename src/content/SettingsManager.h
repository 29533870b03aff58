#pragma once

#include "platform/io/SingletonGuard.h"
#include "platform/io/XmlLoader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class KeyValueStore;

// The settings document, loaded once at start-up and then read by everyone, and the settings
// store "settingsData" (record "settings" with the maps "toggle" and "string"), seeded from the
// document's sharedObjects on the first run only. A singleton: construct it only through init().
class SettingsManager : public QObject, public Singleton<SettingsManager>
{
    Q_OBJECT
public:
    static inline const QString STORE_NAME = QStringLiteral("settingsData");

    // Refuses construction outside init() with the singleton refusal error.
    SettingsManager();
    ~SettingsManager() override;

    // The first call creates the singleton with a loader for loc; later calls keep the first path.
    static void init(const QString &loc);
    // Starts loading; on completion xml() is set, the store is set up and complete() is emitted
    // by getInstance(). A document that cannot be loaded never completes.
    static void load();
    // The singleton, or nullptr before init().
    static SettingsManager *getInstance();
    // The parsed settings document; empty before the first completed load.
    static XmlDocument xml();
    const QString &location() const { return m_location; }

    static bool getToggle(const QString &name);
    static void setToggle(const QString &name, bool on);
    // nullopt when no text is stored under name.
    static std::optional<QString> getString(const QString &name);
    static void setString(const QString &name, const QString &text);

    // The spritesheet names of a track, in load order, blanks removed. Raises
    // "A track with the name '<name>' does not exist" for an unknown track.
    static QStringList trackSpritesheetNames(const QString &trackName);
    // The spritesheet elements of a track in the same order; a name with no element is skipped.
    static std::vector<pugi::xml_node> trackSpritesheets(const QString &trackName);

signals:
    void complete();

private:
    void loaded();
    void setUpStore();
    static QString mapValue(const QString &map, const QString &name, bool *found);
    static void setMapValue(const QString &map, const QString &name, const QString &text);

    QString m_location;
    XmlLoader *m_loader = nullptr;
    XmlDocument m_xml;
    std::unique_ptr<KeyValueStore> m_store;
};
