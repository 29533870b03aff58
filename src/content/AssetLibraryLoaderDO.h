#pragma once

#include "SymbolDefinition.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>

class LibraryLoader;

// The record of one asset library: its name (from its path), its path, its loader (owned by
// the record) and, once loaded, its table of symbols.
class AssetLibraryLoaderDO : public QObject
{
    Q_OBJECT
public:
    explicit AssetLibraryLoaderDO(const QString &path, QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    const QString &urlRequest() const { return m_path; }
    LibraryLoader *loader() const { return m_loader; }

    using SymbolTable = QHash<QString, std::shared_ptr<const SymbolDefinition>>;
    const SymbolTable &symbols() const { return m_symbols; }
    // The names of the symbols the library defines (inline child clips left out).
    const QStringList &classNames() const { return m_classNames; }

    // Takes the symbols from the finished loader.
    void takeLoaded();

private:
    QString m_name;
    QString m_path;
    LibraryLoader *m_loader;
    SymbolTable m_symbols;
    QStringList m_classNames;
};
