/*
 * Holds a symbol's definition and decodes its shapes when they are first asked for. The recorded
 * bytes move from the definition to m_pictureBytes, then into m_pictures, from which the outlined
 * versions are made one by one.
 */
#include "SymbolDefinition.h"

#include "platform/display/StrokeOutliner.h"

#include <utility>

SymbolDefinition::SymbolDefinition(SymbolDef def) : m_def(std::move(def))
{
    m_pictureBytes.reserve(size_t(m_def.shapes.size()));
    for (auto &shape : m_def.shapes)
        m_pictureBytes.push_back(std::exchange(shape.picture, QByteArray()));
}

const QPicture &SymbolDefinition::picture(int shape) const
{
    if (m_pictures.empty()) {
        // Decodes all shapes at once and sizes the vector only this time, so returned references
        // stay valid.
        m_pictures.resize(m_pictureBytes.size());
        // A picture copies the bytes it is given.
        for (size_t i = 0; i < m_pictureBytes.size(); ++i)
            m_pictures[i].setData(m_pictureBytes[i].constData(), uint(m_pictureBytes[i].size()));
        m_pictureBytes = {};
    }
    return m_pictures[size_t(shape)];
}

const QPicture &SymbolDefinition::outlinedPicture(int shape) const
{
    if (m_outlined.empty())
        m_outlined.resize(m_def.shapes.size());
    std::optional<QPicture> &outlined = m_outlined[size_t(shape)];
    if (!outlined)
        outlined = StrokeOutliner::outlined(picture(shape));
    return *outlined;
}

int SymbolDefinition::frameOfLabel(const QString &label) const
{
    const int index = int(m_def.labels.indexOf(label));
    // Unlabelled frames hold empty strings, so an empty label must not match one. With labels "",
    // "open", asking for "open" gives frame 2.
    return label.isEmpty() || index < 0 ? 0 : index + 1;
}
