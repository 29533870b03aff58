#pragma once

#include "platform/io/SingletonGuard.h"

#include <QObject>
#include <QStringList>
#include <QVector>
#include <pugixml.hpp>

class AssetLibraryLoaderDO;
class Bitmap;
class Clip;

// Loads the app's asset libraries once, side by side, and hands out clips and still images of
// their symbols. A singleton: construct it only through init(); direct construction throws.
// Signals complete when no library is pending any more (at once when none was listed).
class AssetLibraryManager : public QObject, public Singleton<AssetLibraryManager>
{
    Q_OBJECT
public:
    AssetLibraryManager(); // throws: use init() and getInstance()
    ~AssetLibraryManager() override;

    // First call only: creates the singleton with one pending record per element (its "loc"
    // attribute: the library's path); later calls do nothing.
    static void init(const std::vector<pugi::xml_node> &libraryElements);
    // The same from the children of a settings document's swfAssets element.
    static void init(pugi::xml_node swfAssets);
    static void init(const QStringList &paths);
    static AssetLibraryManager *getInstance() { return existing(); }

    // Starts loading every pending library; complete follows when all are in.
    static void load();

    // A new clip of the symbol, on its first frame. Throws BrambleError naming the library
    // when it is not among the completed ones, or the symbol when no library defines it.
    static Clip *getMC(const QString &assetsName, const QString &name);
    // A still image of the symbol's first frame, its origin at the image's top-left corner.
    static Bitmap *getBitmap(const QString &assetsName, const QString &name);

    const QVector<AssetLibraryLoaderDO *> &pending() const { return m_pending; }
    const QVector<AssetLibraryLoaderDO *> &completed() const { return m_completed; }

signals:
    void complete();
    // A library could not be read or decoded (path as listed, and why); it stays pending.
    void failed(const QString &path, const QString &reason);

private:
    void onLoaded(AssetLibraryLoaderDO *record);
    void onError(AssetLibraryLoaderDO *record, const QString &reason);
    int orderOf(AssetLibraryLoaderDO *record) const { return int(m_order.indexOf(record)); }

    QVector<AssetLibraryLoaderDO *> m_order; // as the settings document lists them
    QVector<AssetLibraryLoaderDO *> m_pending;
    QVector<AssetLibraryLoaderDO *> m_completed;
};
