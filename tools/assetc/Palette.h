#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <utility>

// The app's one palette (art/palette.gpl, the GIMP/Inkscape palette format). Every colour the
// art uses must be one of its entries, so the whole app stays in one family of colours.
class Palette
{
public:
    // Throws ArtError when the file cannot be read.
    static Palette load(const QString &path);

    bool contains(const QString &svgColour) const;
    // The first element under el (el included) whose fill, stroke or stop colour is foreign.
    std::optional<std::pair<pugi::xml_node, QString>> firstForeign(pugi::xml_node el) const;
    int size() const { return int(m_colours.size()); }

private:
    QSet<quint32> m_colours; // 0xRRGGBB
};
