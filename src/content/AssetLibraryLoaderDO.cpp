/*
 * Turns a finished loader's library into shared, read-only symbols keyed by name, replacing those
 * of an earlier call.
 */
#include "AssetLibraryLoaderDO.h"

#include "LibraryLoader.h"
#include "StringFormat.h"

AssetLibraryLoaderDO::AssetLibraryLoaderDO(const QString &path, QObject *parent)
    : QObject(parent), m_name(StringFormat::filename(path)), m_path(path), m_loader(new LibraryLoader(this))
{
}

void AssetLibraryLoaderDO::takeLoaded()
{
    LibraryData library = m_loader->takeLibrary();
    m_symbols.clear();
    m_classNames.clear();
    for (SymbolDef &def : library.symbols) {
        if (!def.internal)
            m_classNames << def.name;
        // Copied first, because the move below may empty def.name before it is used as the key.
        const QString name = def.name;
        m_symbols.insert(name, std::make_shared<const SymbolDefinition>(std::move(def)));
    }
}
