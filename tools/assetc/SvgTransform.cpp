/*
 * Turns the text of an SVG transform attribute into a QTransform and tells whether a matrix is
 * free of skew. parse walks the text item by item, builds a matrix for each operation and
 * multiplies it into a running total, giving up with nullopt at the first item it cannot read.
 * isSimilarity works on a finished matrix.
 */
#include "SvgTransform.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

std::optional<QTransform> SvgTransform::parse(const QString &text)
{
    static const QRegularExpression item(QStringLiteral(R"(\s*([a-zA-Z]+)\s*\(([^)]*)\)\s*,?)"));
    static const QRegularExpression separator(QStringLiteral(R"([\s,]+)"));
    QTransform total;
    int pos = 0;
    const QString trimmed = text.trimmed();
    while (pos < trimmed.size()) {
        // Anchoring the match at pos means no text can be skipped: in "scale(2) ; rotate(5)" the
        // second match starts at the semicolon and fails, so the whole list is refused.
        const QRegularExpressionMatch m = item.match(trimmed, pos, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            return std::nullopt;
        pos = int(m.capturedEnd());
        const QString op = m.captured(1);
        QList<double> v;
        for (const QString &part : m.captured(2).trimmed().split(separator, Qt::SkipEmptyParts)) {
            bool ok = false;
            v.append(part.toDouble(&ok));
            if (!ok)
                return std::nullopt;
        }
        QTransform t;
        if (op == QLatin1String("matrix") && v.size() == 6)
            t = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        else if (op == QLatin1String("translate") && (v.size() == 1 || v.size() == 2))
            t = QTransform::fromTranslate(v[0], v.size() == 2 ? v[1] : 0);
        else if (op == QLatin1String("scale") && (v.size() == 1 || v.size() == 2))
            t = QTransform::fromScale(v[0], v.size() == 2 ? v[1] : v[0]);
        else if (op == QLatin1String("rotate") && (v.size() == 1 || v.size() == 3)) {
            // Rotation about a point moves that point to the origin, turns, and moves it back;
            // with row vectors the left factor applies first.
            if (v.size() == 3)
                t = QTransform::fromTranslate(-v[1], -v[2]) * QTransform().rotate(v[0]) * QTransform::fromTranslate(v[1], v[2]);
            else
                t.rotate(v[0]);
        } else if (op == QLatin1String("skewX") && v.size() == 1)
            t = QTransform(1, 0, std::tan(v[0] * M_PI / 180), 1, 0, 0);
        else if (op == QLatin1String("skewY") && v.size() == 1)
            t = QTransform(1, std::tan(v[0] * M_PI / 180), 0, 1, 0, 0);
        else
            return std::nullopt;
        // Qt maps row vectors: the rightmost SVG transform applies first, so it goes left.
        total = t * total;
    }
    return total;
}

bool SvgTransform::isSimilarity(const QTransform &m)
{
    const double sx = std::hypot(m.m11(), m.m12());
    if (sx == 0)
        return false;
    const double angle = std::atan2(m.m12(), m.m11());
    // The determinant over the first row's length is the signed second scale, so a mirror passes:
    // for scale(2,-3) sx is 2, the determinant -6 and sy -3, which matches m22.
    const double sy = m.determinant() / sx;
    return std::abs(m.m21() + sy * std::sin(angle)) < 1e-6 && std::abs(m.m22() - sy * std::cos(angle)) < 1e-6;
}
