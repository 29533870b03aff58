#pragma once

#include "SpritesheetObjectDO.h"
#include "platform/io/SingletonGuard.h"

#include <QObject>
#include <QVector>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace scene {

class SpritesheetLoaderDO;

// The race's spritesheets: loads the sheets a track needs in the size class that suits the
// screen, cuts pictures from them (cached by name) and frees them all when the race goes.
// A singleton (direct construction throws); signals complete when no sheet is pending.
class SpritesheetManager : public QObject, public Singleton<SpritesheetManager>
{
    Q_OBJECT
public:
    SpritesheetManager(); // throws: use init() and getInstance()
    ~SpritesheetManager() override;

    // Creates the singleton on first use, frees every completed sheet, empties both lists and
    // adds the given spritesheet elements.
    static void init(const std::vector<pugi::xml_node> &spritesheets = {});
    // One pending sheet per spritesheet element (name; img and json children with loc, whose
    // first "/*/" becomes the size-class folder).
    static void addSpritesheets(const std::vector<pugi::xml_node> &spritesheets);
    // Loads every pending sheet; complete is signalled from inside load() when none is pending.
    static void load();
    static std::shared_ptr<SpritesheetObjectDO> getObjectByName(const QString &spritesheetName, const QString &name,
                                                                bool powTwo = false, bool transparent = true,
                                                                bool cache = true);
    static void killSpritesheet(const QString &spritesheetName);
    static int killAll();
    static SpritesheetManager *getInstance() { return existing(); }

    const QString &folder() const { return m_folder; }
    double jsonScale() const { return m_jsonScale; }
    const QVector<SpritesheetLoaderDO *> &pending() const { return m_pending; }
    const QVector<SpritesheetLoaderDO *> &completed() const { return m_completed; }

signals:
    void complete();

private:
    void chooseSizeClass();
    SpritesheetLoaderDO *completedNamed(const QString &name) const;
    void onImage(SpritesheetLoaderDO *sheet);
    void onJson(SpritesheetLoaderDO *sheet);
    void onError(const QString &reason);

    QVector<SpritesheetLoaderDO *> m_pending;
    QVector<SpritesheetLoaderDO *> m_completed;
    QString m_folder = QStringLiteral("/x4/");
    double m_jsonScale = 1;
};

} // namespace scene
