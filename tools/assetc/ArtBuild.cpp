/*
 * Works through the manifest line by line and writes each entry's pictures as it is met, but holds
 * compiled libraries in memory until the last line, because an instance may name a symbol of a
 * library further down. The palette goes by position: libraries, sheets and icons are checked
 * against the palette line most recently read above them, and those above the first one go
 * unchecked. Libraries share one table of symbol names, which catches duplicates during the pass
 * and unknown instances after it. The first problem throws ArtError and ends the run, leaving
 * earlier outputs on disk.
 */
#include "ArtBuild.h"

#include "ArtError.h"
#include "Palette.h"
#include "SheetBuilder.h"
#include "SymbolCompiler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

// Sorting by name keeps the order of files, and so of the symbols and sprites made from them, the
// same on every file system. A missing folder throws, while a folder without SVG files gives an
// empty list.
QStringList svgFiles(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        throw ArtError(folder, QStringLiteral("folder"), QStringLiteral("does not exist"));
    QStringList files;
    for (const QString &name : dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
// part-way leaves the previous output as it was. A short write counts as a failure too.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // The folder has to exist before the file is opened, since opening does not create it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ArtError(path, QStringLiteral("output"), QStringLiteral("cannot be written"));
}

// Renders an SVG to a picture of the given size: PNG, or JPEG when the name ends in .jpg.
void renderLaunch(const QString &svg, const QString &png, QSize size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw ArtError(QFileInfo(svg).fileName(), QStringLiteral("file"), QStringLiteral("is not valid SVG"));
    // This format has no alpha, so whatever the drawing leaves bare shows the white fill in PNG
    // and JPEG alike.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The drawing is stretched to the whole target: a 100 x 100 viewBox rendered at 200 x 100
    // comes out twice as wide as it is high.
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    // Painting has to be finished before the image is saved.
    painter.end();
    QDir().mkpath(QFileInfo(png).absolutePath());
    const bool jpeg = png.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
    // JPEG is saved at quality 90; -1 leaves PNG at the default setting.
    if (!image.save(png, jpeg ? "JPEG" : "PNG", jpeg ? 90 : -1))
        throw ArtError(png, QStringLiteral("output"), QStringLiteral("cannot be written"));
}

// Renders the app's icon at size x size on a transparent ground, its colours checked against the
// palette like every other picture.
void renderIcon(const QString &svg, const QString &png, int size, const Palette *palette)
{
    // The palette walks pugixml nodes, which the SVG renderer does not offer, so the file is
    // parsed a second time just for this check. A null palette skips it.
    if (palette) {
        pugi::xml_document doc;
        if (!doc.load_file(svg.toLocal8Bit().constData()))
            throw ArtError(QFileInfo(svg).fileName(), QStringLiteral("file"), QStringLiteral("is not well-formed XML"));
        if (const auto foreign = palette->firstForeign(doc.document_element()))
            throw ArtError(QFileInfo(svg).fileName(), QStringLiteral("<%1>").arg(QString::fromUtf8(foreign->first.name())),
                           QStringLiteral("colour %1 is not in the palette").arg(foreign->second));
    }
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw ArtError(QFileInfo(svg).fileName(), QStringLiteral("file"), QStringLiteral("is not valid SVG"));
    // Unlike the launch pictures this format keeps alpha, so the ground around the icon stays
    // transparent.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    QDir().mkpath(QFileInfo(png).absolutePath());
    if (!image.save(png, "PNG"))
        throw ArtError(png, QStringLiteral("output"), QStringLiteral("cannot be written"));
}

} // namespace

// One compiler takes all the files in turn and gathers their instances as it goes. With
// checkInstances true, an instance of a symbol outside this folder throws; with false it is
// accepted unseen.
LibraryData ArtBuild::compileLibrary(const QString &folder, const Palette *palette, bool checkInstances)
{
    LibraryData library;
    library.name = QFileInfo(folder).fileName();
    SymbolCompiler compiler(palette);
    QSet<QString> names;
    for (const QString &file : svgFiles(folder)) {
        for (SymbolDef &symbol : compiler.compile(file)) {
            if (names.contains(symbol.name))
                throw ArtError(QFileInfo(file).fileName(), QStringLiteral("symbol ") + symbol.name,
                               QStringLiteral("is defined twice"));
            // The name is recorded before the move on the next step, which may leave symbol.name
            // empty.
            names.insert(symbol.name);
            library.symbols.push_back(std::move(symbol));
        }
    }
    // This waits until every file is compiled, as an instance may name a symbol from a file later
    // in the order.
    if (checkInstances) {
        for (const SymbolCompiler::InstanceRef &ref : compiler.instances()) {
            if (!names.contains(ref.symbol))
                throw ArtError(ref.file, ref.element, QStringLiteral("instance of unknown symbol '%1'").arg(ref.symbol));
        }
    }
    return library;
}

// Recognised entries are matched on their first word and their number of words together, so a
// known word with the wrong count ends in the same error as an unknown one.
void ArtBuild::run()
{
    QElapsedTimer timer;
    timer.start();
    QFile manifest(QDir(m_art).filePath(QStringLiteral("manifest.txt")));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ArtError(manifest.fileName(), QStringLiteral("manifest"), QStringLiteral("cannot be read"));
    const QDir art(m_art), out(m_out);

    std::optional<Palette> palette;
    // The instances are kept beside the data because the compiler that gathered them is gone by
    // the time they are checked.
    struct Library { LibraryData data; QString output; QVector<SymbolCompiler::InstanceRef> instances; };
    QVector<Library> libraries;
    // Maps each symbol to the library that defined it, so that a duplicate can be reported with
    // the place of the first definition.
    QHash<QString, QString> symbolLibrary;
    int sheets = 0, launches = 0;

    int lineNumber = 0;
    while (!manifest.atEnd()) {
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the manifest.
        ++lineNumber;
        const QString line = QString::fromUtf8(manifest.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Runs of spaces count as one separator, so file names in the manifest cannot contain
        // spaces. The line is trimmed and not empty, so f[0] exists.
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        const QString where = QStringLiteral("line %1").arg(lineNumber);
        if (f[0] == "palette" && f.size() == 2) {
            palette = Palette::load(art.filePath(f[1]));
        } else if (f[0] == "library" && f.size() == 3) {
            Library lib;
            // The pointer leads into the optional itself. The compiler lives only for this entry,
            // so a later palette line cannot replace the colours while it is in use.
            SymbolCompiler compiler(palette ? &*palette : nullptr);
            lib.data.name = f[1];
            for (const QString &file : svgFiles(art.filePath(f[1]))) {
                for (SymbolDef &symbol : compiler.compile(file)) {
                    if (symbolLibrary.contains(symbol.name))
                        throw ArtError(QFileInfo(file).fileName(), QStringLiteral("symbol ") + symbol.name,
                                       QStringLiteral("is already defined in library %1").arg(symbolLibrary[symbol.name]));
                    symbolLibrary.insert(symbol.name, f[1]);
                    lib.data.symbols.push_back(std::move(symbol));
                }
            }
            lib.output = out.filePath(f[2]);
            lib.instances = compiler.instances();
            libraries.push_back(std::move(lib));
        } else if (f[0] == "spritesheet" && f.size() == 3 && (f[2] == "png" || f[2] == "jpg")) {
            SheetBuilder builder(palette ? &*palette : nullptr);
            builder.build(svgFiles(art.filePath(QStringLiteral("spritesheets/") + f[1])));
            const QByteArray format = f[2].toLatin1();
            // An entry "spritesheet forest png" gives spritesheets/x4/forest/forest.png with its
            // .json, then the same pair under x2 and x1.
            for (auto [folder, scale] : {std::pair{"x4", 1.0}, {"x2", 0.5}, {"x1", 0.25}}) {
                const QString base = out.filePath(QStringLiteral("spritesheets/%1/%2/%2").arg(folder, f[1]));
                builder.write(base + '.' + f[2], base + QStringLiteral(".json"), scale, format.constData());
            }
            ++sheets;
        } else if (f[0] == "atlas" && f.size() == 3) {
            SheetBuilder builder(palette ? &*palette : nullptr);
            builder.build(svgFiles(art.filePath(f[1])));
            const QString base = out.filePath(f[2] + QStringLiteral("/spritesheet"));
            // Only the full-size sheet gets a JSON file, which names the _4 image; the empty path
            // in the next two calls skips it.
            builder.write(base + QStringLiteral("_4.png"), base + QStringLiteral(".json"), 1, "png");
            builder.write(base + QStringLiteral("_2.png"), QString(), 0.5, "png");
            builder.write(base + QStringLiteral("_1.png"), QString(), 0.25, "png");
        } else if ((f[0] == "launch" || f[0] == "picture") && f.size() == 5) {
            // A size that is not a number turns into 0, which makes a null image and ends in the
            // error for a picture that cannot be written.
            renderLaunch(art.filePath(f[1]), out.filePath(f[2]), QSize(f[3].toInt(), f[4].toInt()));
            ++launches;
        } else if (f[0] == "icon" && f.size() >= 4) {
            // Each word from the fourth on is a size and also the file name: "icon app.svg icons
            // 48 96" writes icons/48.png and icons/96.png.
            for (int i = 3; i < f.size(); ++i)
                renderIcon(art.filePath(f[1]), out.filePath(QStringLiteral("%1/%2.png").arg(f[2], f[i])), f[i].toInt(),
                           palette ? &*palette : nullptr);
        } else {
            throw ArtError(manifest.fileName(), where, QStringLiteral("cannot read \"%1\"").arg(line));
        }
    }
    // Instances may name symbols of any library: the app loads them all into one namespace.
    int symbols = 0;
    // Each library is written once its own instances are checked, so those before a failing one
    // have already been replaced.
    for (const Library &lib : libraries) {
        for (const SymbolCompiler::InstanceRef &ref : lib.instances) {
            if (!symbolLibrary.contains(ref.symbol))
                throw ArtError(ref.file, ref.element, QStringLiteral("instance of unknown symbol '%1'").arg(ref.symbol));
        }
        writeFile(lib.output, LibraryFile::write(lib.data));
        // Internal symbols are written like the others but left out of the reported count.
        for (const SymbolDef &s : lib.data.symbols)
            symbols += s.internal ? 0 : 1;
    }
    QTextStream(stdout) << "[ assetc ] " << libraries.size() << " libraries (" << symbols << " symbols), " << sheets
                        << " spritesheets, atlas, " << launches << " launch images in " << timer.elapsed() << " ms\n";
}
