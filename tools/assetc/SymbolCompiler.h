#pragma once

#include "content/LibraryFile.h"

#include <QHash>
#include <pugixml.hpp>

class Palette;

// Compiles one symbol file (art/<library>/<Symbol>.svg) into the symbol and the child clips
// drawn inline in it, following the conventions of art/README.md. Throws ArtError naming the
// file and the element when the file breaks them.
class SymbolCompiler
{
public:
    static inline const char *NAMESPACE = "https://bramble.example/ns/art";

    explicit SymbolCompiler(const Palette *palette) : m_palette(palette) {}

    // The file's symbol first, then its inline child symbols ("Symbol/child").
    QVector<SymbolDef> compile(const QString &path);

    // Where each instance part was written, for reporting unknown symbols after all files.
    struct InstanceRef { QString symbol; QString file; QString element; };
    const QVector<InstanceRef> &instances() const { return m_instances; }

private:
    struct Run
    {
        std::vector<pugi::xml_node> nodes;
        int first = 0;
        int last = 0;
        QTransform base;
    };

    void compileSymbol(pugi::xml_node container, SymbolDef &symbol);
    void handleElement(pugi::xml_node el, SymbolDef &symbol, int first, int last, const QTransform &base, Run &run);
    void flush(SymbolDef &symbol, Run &run);
    void addText(pugi::xml_node el, SymbolDef &symbol, int first, int last, const QTransform &base);
    void addInstance(pugi::xml_node el, SymbolDef &symbol, int first, int last, const QTransform &base);
    void addInlineClip(pugi::xml_node el, SymbolDef &symbol, int first, int last, const QTransform &base);

    QTransform transformOf(pugi::xml_node el) const;
    void checkMarks(pugi::xml_node el) const;
    void checkDrawing(pugi::xml_node el) const;
    void checkColours(pugi::xml_node el) const;
    [[noreturn]] void fail(pugi::xml_node el, const QString &what) const;
    QString describe(pugi::xml_node el) const;

    const Palette *m_palette;
    QString m_file;
    QByteArray m_source;
    QByteArray m_rootNamespaces;
    QByteArray m_defs;
    QVector<SymbolDef> *m_out = nullptr;
    QVector<InstanceRef> m_instances;
};
