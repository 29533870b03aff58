/*
 * Builds small asset libraries in memory and feeds them to AssetLibraryManager. A symbol starts
 * with empty frames, rect adds painted parts to it, write turns a list of symbols into a file in
 * the fixture's temporary folder, and loadLibraries has the manager read such files. The manager
 * is shared by the whole process, so it is destroyed before each load and again when a fixture
 * dies.
 */
#include "LibraryFixture.h"

#include "content/AssetLibraryManager.h"

#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QTest>

LibraryFixture::LibraryFixture() = default;

LibraryFixture::~LibraryFixture()
{
    AssetLibraryManager::destroy();
}

SymbolDef LibraryFixture::symbol(const QString &name, int frames)
{
    SymbolDef s;
    s.name = name;
    s.frameCount = frames;
    s.labels = QStringList(frames, QString());
    s.stops = QVector<bool>(frames, false);
    return s;
}

PartDef LibraryFixture::rect(SymbolDef &symbol, QRectF rect, QColor colour, int first, int last)
{
    // The shape is stored as the recorded bytes of a QPicture. The inner block ends the painter
    // first, because the recording is complete only then.
    QPicture picture;
    {
        QPainter painter(&picture);
        painter.fillRect(rect, colour);
    }
    symbol.shapes.push_back({QByteArray(picture.data(), int(picture.size())), picture.boundingRect()});
    PartDef part;
    part.kind = PartDef::Shape;
    // The part refers to its shape by index, so the shape must already be in the list: the first
    // has index 0.
    part.shape = int(symbol.shapes.size()) - 1;
    part.firstFrame = first;
    part.lastFrame = last;
    symbol.parts.push_back(part);
    return part;
}

QString LibraryFixture::write(const QString &name, const QVector<SymbolDef> &symbols)
{
    LibraryData library;
    library.name = name;
    library.symbols = symbols;
    const QString path = m_dir.filePath(name + QStringLiteral(".bal"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(LibraryFile::write(library));
    return path;
}

bool LibraryFixture::loadLibraries(const QStringList &paths)
{
    AssetLibraryManager::destroy();
    AssetLibraryManager::init(paths);
    bool done = false;
    const QMetaObject::Connection connection = QObject::connect(
        AssetLibraryManager::getInstance(), &AssetLibraryManager::complete, [&done] { done = true; });
    AssetLibraryManager::load();
    const bool ok = QTest::qWaitFor([&done] { return done; }, 5000);
    // The lambda refers to the local done, so it must not outlive this call, even after a timeout.
    QObject::disconnect(connection);
    return ok;
}

QStringList LibraryFixture::shippedPaths()
{
    return {QStringLiteral("assets/Tracks.bal"), QStringLiteral("assets/libraries/assets.bal"),
            QStringLiteral("assets/libraries/dogs.bal"), QStringLiteral("assets/libraries/dognoses.bal"),
            QStringLiteral("assets/libraries/scenes.bal")};
}

bool LibraryFixture::loadShipped()
{
    return loadLibraries(shippedPaths());
}
