/*
 * Prints a library as an outline, with a heading for each symbol that is not internal and its
 * named children indented below. Internal symbols are unfolded where a parent uses them, so an
 * index by name is built before any heading is printed.
 */
#include "LibraryLister.h"

#include <QHash>

namespace {

// Frames are stored from 0 and shown from 1, and those with neither label nor stop are left out.
// Ten frames with a label "in" on the first and a stop on the last give: frames=10 [1:"in",
// 10:stop].
QString frameText(const SymbolDef &s)
{
    QString text = QStringLiteral("frames=%1").arg(s.frameCount);
    QStringList marks;
    for (int i = 0; i < s.frameCount; ++i) {
        QString mark;
        if (!s.labels[i].isEmpty())
            mark += QStringLiteral("\"%1\"").arg(s.labels[i]);
        if (s.stops[i])
            mark += mark.isEmpty() ? QStringLiteral("stop") : QStringLiteral(" stop");
        if (!mark.isEmpty())
            marks << QStringLiteral("%1:%2").arg(i + 1).arg(mark);
    }
    if (!marks.isEmpty())
        text += QStringLiteral(" [") + marks.join(QStringLiteral(", ")) + ']';
    return text;
}

// Calls itself for internal children, so it relies on no internal symbol containing itself.
void printChildren(const SymbolDef &s, const QHash<QString, const SymbolDef *> &byName, int depth, QTextStream &out)
{
    const QString indent(depth * 2, ' ');
    for (const PartDef &p : s.parts) {
        // Skipping an unnamed instance also hides any named children inside it.
        if (p.kind == PartDef::Shape || p.name.isEmpty())
            continue;
        out << indent << p.name << "  ";
        if (p.kind == PartDef::Text) {
            out << (p.text.input ? "input" : "text") << (p.text.html ? " html" : "");
        } else {
            // The target is null when the symbol is not in this library; the child is then listed
            // as a clip with its symbol's name.
            const SymbolDef *target = byName.value(p.symbol);
            const bool button = target && target->button;
            out << (button ? "button" : "clip");
            if (!target || !target->internal)
                out << " of " << p.symbol;
            if (target && target->internal)
                out << "  " << frameText(*target);
        }
        // The range is printed only for a child that does not last through all the parent's
        // frames.
        if (p.firstFrame != 1 || p.lastFrame != s.frameCount)
            out << "  on frames " << p.firstFrame << '-' << p.lastFrame;
        out << '\n';
        if (p.kind == PartDef::Instance) {
            if (const SymbolDef *target = byName.value(p.symbol); target && target->internal)
                printChildren(*target, byName, depth + 1, out);
        }
    }
}

} // namespace

void LibraryLister::print(const LibraryData &library, QTextStream &out)
{
    // The index points into library.symbols, which stays unchanged during the listing.
    QHash<QString, const SymbolDef *> byName;
    int shown = 0;
    for (const SymbolDef &s : library.symbols) {
        byName.insert(s.name, &s);
        shown += s.internal ? 0 : 1;
    }
    out << library.name << ": " << shown << " symbols\n";
    for (const SymbolDef &s : library.symbols) {
        if (s.internal)
            continue;
        out << s.name << "  " << frameText(s) << (s.button ? "  button" : "") << '\n';
        printChildren(s, byName, 1, out);
    }
}
