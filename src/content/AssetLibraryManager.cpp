/*
 * Loads a set of asset libraries and makes clips and bitmaps from their symbols. Call init()
 * first, connect to the signals, then call load(). Each library that finishes moves from the
 * pending to the completed list and adds its symbols to the shared registry; complete is emitted
 * when none is pending. A further load() starts only those still pending, which includes any that
 * failed.
 */
#include "AssetLibraryManager.h"

#include "AssetLibraryLoaderDO.h"
#include "Clip.h"
#include "LibraryLoader.h"
#include "SymbolRegistry.h"
#include "platform/display/Bitmap.h"
#include "platform/io/BrambleError.h"
#include "platform/io/Log.h"
#include "platform/io/SingletonGuard.h"

#include <cmath>

AssetLibraryManager::AssetLibraryManager() = default;

AssetLibraryManager::~AssetLibraryManager()
{
    // The loaded symbols go with the manager.
    SymbolRegistry::instance().clear();
}

void AssetLibraryManager::init(const QStringList &paths)
{
    // The first list wins: a later init() is ignored, even with other paths.
    if (existing())
        return;
    AssetLibraryManager *self = create();
    for (const QString &path : paths) {
        auto *record = new AssetLibraryLoaderDO(path, self);
        self->m_order.push_back(record);
        self->m_pending.push_back(record);
    }
}

void AssetLibraryManager::init(const std::vector<pugi::xml_node> &libraryElements)
{
    QStringList paths;
    // An element without "loc" still adds an entry, with an empty path.
    for (const pugi::xml_node &element : libraryElements)
        paths << QString::fromUtf8(element.attribute("loc").value());
    init(paths);
}

void AssetLibraryManager::init(pugi::xml_node swfAssets)
{
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node child : swfAssets.children()) {
        // Comments and text between the elements are skipped.
        if (child.type() == pugi::node_element)
            elements.push_back(child);
    }
    init(elements);
}

void AssetLibraryManager::load()
{
    AssetLibraryManager *self = existing();
    if (!self)
        return;
    // With nothing pending, complete is emitted before load() returns, so listeners must be
    // connected beforehand.
    if (self->m_pending.isEmpty()) {
        emit self->complete();
        return;
    }
    for (AssetLibraryLoaderDO *record : std::as_const(self->m_pending)) {
        LibraryLoader *loader = record->loader();
        // Without this, a repeated load() would connect the same loader twice and handle one
        // result twice.
        disconnect(loader, nullptr, self, nullptr);
        connect(loader, &LibraryLoader::complete, self, [self, record] { self->onLoaded(record); });
        connect(loader, &LibraryLoader::ioError, self,
                [self, record](const QString &reason) { self->onError(record, reason); });
        loader->load(record->urlRequest());
    }
}

void AssetLibraryManager::onLoaded(AssetLibraryLoaderDO *record)
{
    // A record that is no longer pending is ignored, so it cannot enter the completed list twice.
    if (!m_pending.contains(record))
        return;
    disconnect(record->loader(), nullptr, this, nullptr);
    record->takeLoaded();
    for (const auto &symbol : record->symbols())
        SymbolRegistry::instance().add(symbol);
    m_pending.removeOne(record);
    // The completed list keeps the settings document's order whatever order loads finish in.
    auto at = std::find_if(m_completed.begin(), m_completed.end(),
                           [&](AssetLibraryLoaderDO *other) { return orderOf(other) > orderOf(record); });
    // If libraries 1, 2 and 3 finish as 3, 1, 2, then 1 goes in before 3, and 2 also goes in
    // before 3, giving 1, 2, 3. With no later library in the list, the record goes to the end.
    m_completed.insert(at, record);
    Log::line(QStringLiteral("[ AssetLibraryManager ] Loaded '%1' (%2 symbols)").arg(record->name()).arg(record->classNames().size()));
    if (m_pending.isEmpty())
        emit complete();
}

void AssetLibraryManager::onError(AssetLibraryLoaderDO *record, const QString &reason)
{
    // The library stays pending, so complete never comes; failed lets start-up say so.
    Log::line(QStringLiteral("[ AssetLibraryManager ] Load error: ") + reason);
    emit failed(record->urlRequest(), reason);
}

// The library only has to be loaded; the symbol is then found by its name alone in the registry
// that all libraries share. Throws if either is unknown, or if init() was never called. The caller
// owns the clip.
Clip *AssetLibraryManager::getMC(const QString &assetsName, const QString &name)
{
    const AssetLibraryLoaderDO *library = nullptr;
    if (existing()) {
        // Searched from the end, so of two libraries with the same file name the later one is
        // taken.
        for (auto it = existing()->m_completed.crbegin(); it != existing()->m_completed.crend() && !library; ++it) {
            if ((*it)->name() == assetsName)
                library = *it;
        }
    }
    if (!library)
        throw BrambleError(QStringLiteral("An asset library with the name '%1' does not exist").arg(assetsName));
    std::shared_ptr<const SymbolDefinition> symbol = SymbolRegistry::instance().find(name);
    if (!symbol)
        throw BrambleError(QStringLiteral("A symbol with the name '%1' does not exist").arg(name));
    // Named after its symbol, so scripts find it; a screen may rename it.
    auto *clip = new Clip(std::move(symbol));
    clip->setName(name);
    return clip;
}

Bitmap *AssetLibraryManager::getBitmap(const QString &assetsName, const QString &name)
{
    // The clip is needed only for drawing and is freed on return, even if the drawing throws.
    std::unique_ptr<Clip> clip(getMC(assetsName, name));
    // Fractions are cut off, so 99.8 becomes 99. A side below 1 becomes 0, and the bitmap then
    // gets a null image.
    const QSize size(int(clip->width()), int(clip->height()));
    QImage image;
    if (!size.isEmpty())
        image = clip->drawToImage(size);
    return new Bitmap(std::move(image));
}
