#pragma once

#include "content/LibraryFile.h"

#include <QString>

class Palette;

// One run of the asset compiler over art/: reads art/manifest.txt and writes every library,
// scene spritesheet, the interface atlas and the launch images under the output folder.
class ArtBuild
{
public:
    ArtBuild(QString artDir, QString outDir) : m_art(std::move(artDir)), m_out(std::move(outDir)) {}
    void run();

    // Compiles the SVG files of one folder into a library named after the folder. Instances of
    // symbols outside it are accepted when knownElsewhere is true (they live in other libraries).
    static LibraryData compileLibrary(const QString &folder, const Palette *palette, bool checkInstances);

private:
    QString m_art;
    QString m_out;
};
