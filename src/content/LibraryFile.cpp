/*
 * Turns a LibraryData into bytes and back through QDataStream. The format has no field tags, so
 * write() and read() must handle the same fields in the same order and with the same integer
 * widths; a change to one needs the same change in the other and a new VERSION. read() checks
 * counts before it allocates and checks indexes and frame ranges before it accepts a part, and it
 * returns either a complete library or nothing.
 */
#include "LibraryFile.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// Pins how Qt types such as QColor and QTransform are encoded, so that files do not depend on the
// Qt release that wrote them.
constexpr QDataStream::Version STREAM_VERSION = QDataStream::Qt_6_4;

void writeText(QDataStream &out, const TextFieldDef &t)
{
    // The alignment is widened to qint32 to give it a fixed size in the file; readText() reads it
    // back through a local of the same type.
    out << t.box << t.font << t.size << t.color << qint32(t.align) << t.bold << t.input << t.html << t.text;
}

void readText(QDataStream &in, TextFieldDef &t)
{
    qint32 align = 0;
    in >> t.box >> t.font >> t.size >> t.color >> align >> t.bold >> t.input >> t.html >> t.text;
    t.align = align;
}

// A count read from the file, or -1 when the bytes left cannot hold that many items of at
// least minBytes each: a damaged count must not size a table before the items are read.
qint64 checkedCount(QDataStream &in, qint64 minBytes)
{
    quint32 count = 0;
    in >> count;
    // Multiplies in 64 bits so that a huge count cannot wrap round. With 100 bytes left and items
    // of at least 20, a count of 5 passes and 6 gives -1.
    if (in.status() != QDataStream::Ok || qint64(count) * minBytes > in.device()->bytesAvailable())
        return -1;
    return count;
}

// A list written by QDataStream (a count, then the items), read without trusting the count.
template <typename List>
bool readList(QDataStream &in, List &list, qint64 minBytes)
{
    const qint64 count = checkedCount(in, minBytes);
    if (count < 0)
        return false;
    list.clear();
    list.reserve(count);
    // Passing the count check does not prove that the items fit, since strings may be longer than
    // their minimum; the loop therefore stops at the first failed read.
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        typename List::value_type item;
        in >> item;
        list.append(item);
    }
    return in.status() == QDataStream::Ok;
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
            // Each kind appends just its own payload after the common fields, so the reader must
            // know the kind before it can find the next part.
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
    quint32 magic = 0, version = 0;
    LibraryData library;
    in >> magic >> version;
    // Bytes too short to hold the magic number read as 0, so an empty input is also reported as
    // not being a library.
    if (magic != MAGIC)
        return fail(QStringLiteral("not an asset library"));
    if (version != VERSION)
        return fail(QStringLiteral("asset library version %1, expected %2").arg(version).arg(VERSION));
    in >> library.name;
    // Every item takes at least its fixed fields' bytes (a string at least its 4-byte length).
    const qint64 symbols = checkedCount(in, 4 + 1 + 1 + 4 + 4 + 4 + 4 + 4);
    // The minimum of 26 bytes covers the name's length, two flags, the frame count and the four
    // counts of labels, stops, shapes and parts.
    if (symbols < 0)
        return fail(QStringLiteral("truncated asset library"));
    library.symbols.reserve(symbols);
    for (qint64 i = 0; i < symbols && in.status() == QDataStream::Ok; ++i) {
        SymbolDef s;
        qint32 frames = 0;
        in >> s.name >> s.button >> s.internal >> frames;
        s.frameCount = frames;
        // An empty string still takes its 4-byte length and a bool takes 1 byte, hence the two
        // minimums.
        if (!readList(in, s.labels, 4) || !readList(in, s.stops, 1))
            return fail(QStringLiteral("truncated asset library"));
        // A shape needs at least 20 bytes: the picture's 4-byte length and the four 32-bit numbers
        // of its QRect.
        const qint64 shapes = checkedCount(in, 4 + 16);
        if (shapes < 0)
            return fail(QStringLiteral("truncated asset library"));
        s.shapes.resize(shapes);
        for (ShapeDef &shape : s.shapes)
            in >> shape.picture >> shape.bounds;
        const qint64 parts = checkedCount(in, 1 + 4 + 4 + 4 + 8 + 8);
        if (parts < 0)
            return fail(QStringLiteral("truncated asset library"));
        s.parts.resize(parts);
        for (PartDef &p : s.parts) {
            quint8 kind = 0;
            qint32 first = 0, last = 0;
            in >> kind >> first >> last >> p.name >> p.transform >> p.opacity;
            // The cast accepts any byte; the default branch below turns away values that name no
            // kind. Reading cannot go on after one, as its payload length is unknown.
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
            // Comes before the range checks because failed reads leave zeros, which would
            // otherwise be reported as a bad shape or frame.
            if (in.status() != QDataStream::Ok)
                return fail(QStringLiteral("truncated asset library"));
            // The clip indexes its shapes and frames with these: they must be in range.
            if (p.kind == PartDef::Shape && (p.shape < 0 || p.shape >= s.shapes.size()))
                return fail(QStringLiteral("a part of %1 names shape %2 of %3").arg(s.name).arg(p.shape).arg(s.shapes.size()));
            // Frames count from 1 and both ends are included: in a symbol of 10 frames, 3 to 10
            // passes, while 0 to 5 and 3 to 11 are refused.
            if (p.firstFrame < 1 || p.lastFrame < p.firstFrame || p.lastFrame > s.frameCount)
                return fail(QStringLiteral("a part of %1 lies outside its frames").arg(s.name));
        }
        // Labels and stops are looked up by frame, so each table needs exactly one entry per
        // frame.
        if (s.frameCount < 1 || s.labels.size() != s.frameCount || s.stops.size() != s.frameCount)
            return fail(QStringLiteral("frame tables of %1 do not match its frame count").arg(s.name));
        library.symbols.push_back(std::move(s));
    }
    if (in.status() != QDataStream::Ok)
        return fail(QStringLiteral("truncated asset library"));
    return library;
}
