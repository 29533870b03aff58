#pragma once

#include "LibraryFile.h"

#include <QPicture>
#include <optional>
#include <vector>

// A loaded symbol: its compiled definition plus its shapes as pictures, decoded on first use
// and shared by every clip of the symbol.
class SymbolDefinition
{
public:
    explicit SymbolDefinition(SymbolDef def);

    // The definition without its shapes' recorded bytes: those move into the pictures, which
    // would otherwise hold a second copy of them.
    const SymbolDef &def() const { return m_def; }
    const QString &name() const { return m_def.name; }
    const QPicture &picture(int shape) const;
    // The same shape with its see-through strokes as filled outlines, for a GPU paint engine
    // without a stencil buffer (StrokeOutliner).
    const QPicture &outlinedPicture(int shape) const;
    // Frame number of a label, or 0.
    int frameOfLabel(const QString &label) const;

private:
    SymbolDef m_def;
    mutable std::vector<QByteArray> m_pictureBytes; // until the pictures are decoded
    mutable std::vector<QPicture> m_pictures;
    mutable std::vector<std::optional<QPicture>> m_outlined;
};
