#include "LibraryFile.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr QDataStream::Version STREAM_VERSION = QDataStream::Qt_6_4;

void writeText(QDataStream &out, const TextFieldDef &t)
{
    out << t.box << t.font << t.size << t.color << qint32(t.align) << t.bold << t.input << t.html << t.text;
}

void readText(QDataStream &in, TextFieldDef &t)
{
    qint32 align = 0;
    in >> t.box >> t.font >> t.size >> t.color >> align >> t.bold >> t.input >> t.html >> t.text;
    t.align = align;
}

} // namespace

QByteArray LibraryFile::write(const LibraryData &library)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(STREAM_VERSION);
    out << MAGIC << VERSION << library.name << quint32(library.symbols.size());
    for (const SymbolDef &s : library.symbols) {
        out << s.name << s.button << s.internal << qint32(s.frameCount) << s.labels << s.stops;
        out << quint32(s.shapes.size());
        for (const ShapeDef &shape : s.shapes)
            out << shape.picture << shape.bounds;
        out << quint32(s.parts.size());
        for (const PartDef &p : s.parts) {
            out << quint8(p.kind) << qint32(p.firstFrame) << qint32(p.lastFrame) << p.name << p.transform
                << p.opacity;
            switch (p.kind) {
            case PartDef::Shape: out << qint32(p.shape); break;
            case PartDef::Instance: out << p.symbol; break;
            case PartDef::Text: writeText(out, p.text); break;
            }
        }
    }
    return bytes;
}

std::optional<LibraryData> LibraryFile::read(const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<LibraryData> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QDataStream in(bytes);
    in.setVersion(STREAM_VERSION);
    quint32 magic = 0, version = 0, count = 0;
    LibraryData library;
    in >> magic >> version;
    if (magic != MAGIC)
        return fail(QStringLiteral("not an asset library"));
    if (version != VERSION)
        return fail(QStringLiteral("asset library version %1, expected %2").arg(version).arg(VERSION));
    in >> library.name >> count;
    library.symbols.reserve(int(count));
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        SymbolDef s;
        qint32 frames = 0;
        quint32 shapes = 0, parts = 0;
        in >> s.name >> s.button >> s.internal >> frames >> s.labels >> s.stops >> shapes;
        s.frameCount = frames;
        s.shapes.resize(int(shapes));
        for (ShapeDef &shape : s.shapes)
            in >> shape.picture >> shape.bounds;
        in >> parts;
        s.parts.resize(int(parts));
        for (PartDef &p : s.parts) {
            quint8 kind = 0;
            qint32 first = 0, last = 0;
            in >> kind >> first >> last >> p.name >> p.transform >> p.opacity;
            p.kind = PartDef::Kind(kind);
            p.firstFrame = first;
            p.lastFrame = last;
            switch (p.kind) {
            case PartDef::Shape: {
                qint32 index = -1;
                in >> index;
                p.shape = index;
                break;
            }
            case PartDef::Instance: in >> p.symbol; break;
            case PartDef::Text: readText(in, p.text); break;
            default: return fail(QStringLiteral("unknown part kind %1 in %2").arg(kind).arg(s.name));
            }
        }
        if (s.labels.size() != s.frameCount || s.stops.size() != s.frameCount)
            return fail(QStringLiteral("frame tables of %1 do not match its frame count").arg(s.name));
        library.symbols.push_back(std::move(s));
    }
    if (in.status() != QDataStream::Ok)
        return fail(QStringLiteral("truncated asset library"));
    return library;
}
