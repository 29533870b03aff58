#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector>
#include <optional>

// The runtime form of one asset library (".bal"): its symbols, each a timeline of parts.
// Written by assetc, read by the app; art/README.md documents the layout. Vector shapes are
// kept as recorded QPicture command lists, so clips draw crisply at any scale.

struct TextFieldDef
{
    QRectF box;            // in the field's own coordinates
    QString font;
    double size = 40;      // pixels
    QColor color = Qt::black;
    int align = Qt::AlignLeft; // Qt::AlignLeft, AlignHCenter or AlignRight, with AlignVCenter for a text
                               // that sits in the middle of the box's height (else at its top)
    bool bold = false;
    bool input = false;    // editable by the user
    bool html = false;     // setText() takes HTML
    QString text;          // the text the art shows
};

struct ShapeDef
{
    QByteArray picture;    // QPicture data
    QRect bounds;
};

struct PartDef
{
    enum Kind : quint8 { Shape = 0, Instance = 1, Text = 2 };
    Kind kind = Shape;
    int firstFrame = 1;    // the part exists on frames firstFrame..lastFrame
    int lastFrame = 1;
    QString name;          // empty for shapes and anonymous instances
    QTransform transform;  // placement in the clip (instances, text fields)
    double opacity = 1;
    int shape = -1;        // Shape: index into SymbolDef::shapes
    QString symbol;        // Instance: the symbol it shows
    TextFieldDef text;     // Text
};

struct SymbolDef
{
    QString name;
    bool button = false;   // instances are buttons: hand cursor, one target for the pointer
    bool internal = false; // a child clip drawn inline in another symbol's file
    int frameCount = 1;
    QStringList labels;    // one per frame, empty when the frame has no label
    QVector<bool> stops;   // one per frame: playback stops on reaching it
    QVector<PartDef> parts;   // in stacking order, bottom first
    QVector<ShapeDef> shapes;
};

struct LibraryData
{
    QString name;
    QVector<SymbolDef> symbols;
};

class LibraryFile
{
public:
    static constexpr quint32 MAGIC = 0x42414c31; // "BAL1"
    static constexpr quint32 VERSION = 1;

    static QByteArray write(const LibraryData &library);
    // Null with *error set when the bytes are not a library of this version.
    static std::optional<LibraryData> read(const QByteArray &bytes, QString *error = nullptr);
};
