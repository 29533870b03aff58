/*
 * Keeps the permitted colours as a set of RGB numbers and tests SVG colours against it. The tree
 * walk takes colours from attributes and style text and puts each to the single-colour test,
 * stopping at the first that fails.
 */
#include "Palette.h"

#include "ArtError.h"

#include <QColor>
#include <QFile>
#include <QRegularExpression>

Palette Palette::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ArtError(path, QStringLiteral("palette"), QStringLiteral("cannot be read"));
    // Lines that do not begin with three numbers, such as headings and comments, are passed over
    // in silence.
    static const QRegularExpression entry(QStringLiteral(R"(^\s*(\d+)\s+(\d+)\s+(\d+)\b)"));
    Palette palette;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        const QRegularExpressionMatch m = entry.match(line);
        // Packs the three numbers into one: 255 128 0 becomes 0xFF8000. Each is expected to lie
        // between 0 and 255.
        if (m.hasMatch())
            palette.m_colours.insert((m.captured(1).toUInt() << 16) | (m.captured(2).toUInt() << 8) | m.captured(3).toUInt());
    }
    if (palette.m_colours.isEmpty())
        throw ArtError(path, QStringLiteral("palette"), QStringLiteral("has no colours"));
    return palette;
}

bool Palette::contains(const QString &svgColour) const
{
    const QString c = svgColour.trimmed().toLower();
    // These values name no colour of their own. The stops of a gradient behind url( are tested as
    // elements when they lie in the walked tree.
    if (c.isEmpty() || c == QLatin1String("none") || c == QLatin1String("transparent") ||
        c == QLatin1String("currentcolor") || c == QLatin1String("inherit") || c.startsWith(QLatin1String("url(")))
        return true;
    const QColor colour = QColor::fromString(c);
    // QColor::rgb() sets the top byte to the opaque alpha, which the stored numbers lack, so it is
    // masked off. A value QColor cannot read counts as foreign.
    return colour.isValid() && m_colours.contains(colour.rgb() & 0xffffff);
}

std::optional<std::pair<pugi::xml_node, QString>> Palette::firstForeign(pugi::xml_node el) const
{
    // Asking for the start or a semicolon in front stops longer property names that merely end in
    // one of these words from matching.
    static const QRegularExpression styleColour(QStringLiteral(R"((?:^|;)\s*(fill|stroke|stop-color)\s*:\s*([^;]+))"));
    // Siblings come off the stack last to first, which decides the one reported when several are
    // foreign.
    std::vector<pugi::xml_node> stack{el};
    while (!stack.empty()) {
        pugi::xml_node node = stack.back();
        stack.pop_back();
        for (const char *name : {"fill", "stroke", "stop-color"}) {
            if (node.attribute(name) && !contains(QString::fromUtf8(node.attribute(name).value())))
                return std::pair(node, QString::fromUtf8(node.attribute(name).value()).trimmed());
        }
        if (node.attribute("style")) {
            auto it = styleColour.globalMatch(QString::fromUtf8(node.attribute("style").value()));
            while (it.hasNext()) {
                const QString value = it.next().captured(2).trimmed();
                if (!contains(value))
                    return std::pair(node, value);
            }
        }
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element)
                stack.push_back(child);
        }
    }
    return std::nullopt;
}
