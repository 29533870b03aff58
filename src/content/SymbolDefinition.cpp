#include "SymbolDefinition.h"

#include "platform/display/StrokeOutliner.h"

const QPicture &SymbolDefinition::picture(int shape) const
{
    if (m_pictures.empty()) {
        m_pictures.resize(m_def.shapes.size());
        for (int i = 0; i < m_def.shapes.size(); ++i) {
            const QByteArray &data = m_def.shapes[i].picture;
            m_pictures[size_t(i)].setData(data.constData(), uint(data.size()));
        }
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
    return label.isEmpty() || index < 0 ? 0 : index + 1;
}
