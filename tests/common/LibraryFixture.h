#pragma once

#include "content/LibraryFile.h"

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>

// Asset libraries for tests: symbols made in code, written as real library files in a
// temporary folder, and loaded through AssetLibraryManager as the app loads its own.
class LibraryFixture
{
public:
    LibraryFixture();
    ~LibraryFixture();

    // A shape part: a filled rectangle, on frames first..last.
    static PartDef rect(SymbolDef &symbol, QRectF rect, QColor colour, int first = 1, int last = 1);
    static SymbolDef symbol(const QString &name, int frames = 1);

    // Writes a library file and returns its path.
    QString write(const QString &name, const QVector<SymbolDef> &symbols);
    // Starts the manager afresh with these library files and waits for "complete".
    static bool loadLibraries(const QStringList &paths);
    // The five libraries the build produced from art/.
    static bool loadShipped();
    static QStringList shippedPaths();

private:
    QTemporaryDir m_dir;
};
