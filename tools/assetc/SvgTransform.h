#pragma once

#include <QString>
#include <QTransform>
#include <optional>

// Parses an SVG transform list ("translate(10,20) rotate(45)") into one matrix, leftmost
// outermost as SVG defines it. Null when the text is malformed.
namespace SvgTransform {
std::optional<QTransform> parse(const QString &text);
// True when the matrix is scale + rotation + translation only (no skew).
bool isSimilarity(const QTransform &m);
}
