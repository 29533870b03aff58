// assetc: compiles art/ into the app's assets (see art/README.md).
//   assetc build ART_DIR OUT_DIR           everything listed in ART_DIR/manifest.txt
//   assetc compile LIBRARY_DIR OUT.bal [PALETTE.gpl]   one library folder
//   assetc --list LIBRARY [ASSETS_DIR]     symbols, frames and named children of a library
//                                          (a name, a .bal file or an art folder)
#include "ArtBuild.h"
#include "ArtError.h"
#include "LibraryLister.h"
#include "Palette.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <unistd.h>

#ifndef ASSETC_DEFAULT_ASSETS
#define ASSETC_DEFAULT_ASSETS "assets"
#endif

namespace {

LibraryData loadForListing(const QString &what, const QString &assetsDir)
{
    if (QFileInfo(what).isDir())
        return ArtBuild::compileLibrary(what, nullptr, false);
    QString path = what;
    if (!QFileInfo(path).isFile()) {
        for (const QString &candidate : {QStringLiteral("libraries/%1.bal"), QStringLiteral("%1.bal")}) {
            const QString p = QDir(assetsDir).filePath(candidate.arg(what));
            if (QFileInfo(p).isFile()) {
                path = p;
                break;
            }
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ArtError(QStringLiteral("no library '%1' in %2").arg(what, assetsDir));
    QString error;
    std::optional<LibraryData> library = LibraryFile::read(file.readAll(), &error);
    if (!library)
        throw ArtError(path, QStringLiteral("file"), error);
    return *library;
}

int usage()
{
    QTextStream(stderr) << "usage: assetc build ART_DIR OUT_DIR | assetc compile LIBRARY_DIR OUT.bal [PALETTE]"
                           " | assetc --list LIBRARY [ASSETS_DIR]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Rasterising and recording pictures needs a GUI application, never a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder even offscreen; builds often run without one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::temp().filePath(QStringLiteral("assetc-runtime-%1").arg(QString::number(getuid())));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args[0] == "build") {
            ArtBuild(args[1], args[2]).run();
        } else if ((args.size() == 3 || args.size() == 4) && args[0] == "compile") {
            std::optional<Palette> palette;
            if (args.size() == 4)
                palette = Palette::load(args[3]);
            const LibraryData library = ArtBuild::compileLibrary(args[1], palette ? &*palette : nullptr, true);
            QSaveFile out(args[2]);
            if (!out.open(QIODevice::WriteOnly) || out.write(LibraryFile::write(library)) < 0 || !out.commit())
                throw ArtError(args[2], QStringLiteral("output"), QStringLiteral("cannot be written"));
        } else if ((args.size() == 2 || args.size() == 3) && args[0] == "--list") {
            QTextStream out(stdout);
            LibraryLister::print(loadForListing(args[1], args.size() == 3 ? args[2] : QStringLiteral(ASSETC_DEFAULT_ASSETS)), out);
        } else {
            return usage();
        }
    } catch (const ArtError &e) {
        QTextStream(stderr) << "assetc: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
