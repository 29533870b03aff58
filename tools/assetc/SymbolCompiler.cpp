/*
 * Compiles one SVG drawing into symbol definitions made of shapes, text fields and placed
 * instances. compile loads the document, collects the namespaces and defs that fragments need, and
 * hands the root to compileSymbol, which passes the children to handleElement in document order.
 * Plain elements gather in a Run until flush records them as one shape; marked ones become parts
 * of their own, and an inline clip goes through compileSymbol again. An element that breaks a rule
 * ends in fail, which throws with its line.
 */
#include "SymbolCompiler.h"

#include "ArtError.h"
#include "Palette.h"
#include "SvgTransform.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <sstream>

namespace {

// Every recorded shape is drawn through this view, so the picture keeps art coordinates.
constexpr double VIEW = 100000;

// checkMarks rejects a b: attribute missing from this set, so a new mark must be added here as
// well as where it is read.
const QSet<QString> KNOWN_MARKS = {"b:frame", "b:label", "b:stop", "b:frames", "b:kind", "b:symbol",
                                   "b:size", "b:color", "b:align", "b:valign", "b:font", "b:bold", "b:input",
                                   "b:html", "b:text"};

// The root's own defs can be passed over because compile has already copied them into m_defs for
// the fragments.
bool skipped(pugi::xml_node el)
{
    const QString n = QString::fromUtf8(el.name());
    return n == "defs" || n == "metadata" || n == "title" || n == "desc" || n == "sodipodi:namedview";
}

bool isMarked(pugi::xml_node el)
{
    return el.attribute("b:kind") || el.attribute("b:symbol");
}

bool flag(pugi::xml_node el, const char *name)
{
    const QString v = QString::fromUtf8(el.attribute(name).value()).toLower();
    return v == "true" || v == "1" || v == "yes";
}

QString serialize(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// The six values come in the order that SvgTransform::parse reads for matrix(), so the text stands
// for the same transform to 12 significant digits.
QString matrixText(const QTransform &t)
{
    return QStringLiteral("matrix(%1,%2,%3,%4,%5,%6)")
        .arg(t.m11(), 0, 'g', 12).arg(t.m12(), 0, 'g', 12).arg(t.m21(), 0, 'g', 12)
        .arg(t.m22(), 0, 'g', 12).arg(t.dx(), 0, 'g', 12).arg(t.dy(), 0, 'g', 12);
}

} // namespace

QVector<SymbolDef> SymbolCompiler::compile(const QString &path)
{
    m_file = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ArtError(m_file, QStringLiteral("file"), QStringLiteral("cannot be read"));
    // The bytes stay in m_source because describe counts the newlines before an element's offset
    // to find its line.
    m_source = file.readAll();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(m_source.constData(), size_t(m_source.size()));
    if (!parsed) {
        const int line = int(m_source.left(int(parsed.offset)).count('\n')) + 1;
        throw ArtError(m_file, QStringLiteral("line %1").arg(line), QString::fromUtf8(parsed.description()));
    }
    pugi::xml_node root = doc.document_element();
    if (QString::fromUtf8(root.name()) != "svg")
        fail(root, QStringLiteral("the root element must be <svg>"));
    if (QString::fromUtf8(root.attribute("xmlns:b").value()) != NAMESPACE)
        fail(root, QStringLiteral("the root must declare xmlns:b=\"%1\"").arg(NAMESPACE));

    // Fragments are separate documents: they need the root's namespace prefixes and its defs.
    m_rootNamespaces.clear();
    // xmlns:xlink is left out because flush writes that declaration itself, and XML forbids the
    // same attribute twice on an element.
    for (pugi::xml_attribute a : root.attributes()) {
        const QString n = QString::fromUtf8(a.name());
        if (n.startsWith("xmlns:") && n != "xmlns:xlink")
            m_rootNamespaces += ' ' + QByteArray(a.name()) + "=\"" + a.value() + '"';
    }
    m_defs.clear();
    for (pugi::xml_node child : root.children("defs")) {
        checkColours(child);
        for (pugi::xml_node def : child.children())
            m_defs += serialize(def).toUtf8();
    }

    // Inline clips append themselves to this list through m_out while the tree is walked; a nested
    // clip lands before the one that holds it. The file's own symbol is put in front at the end.
    QVector<SymbolDef> out;
    m_out = &out;
    SymbolDef symbol;
    symbol.name = QFileInfo(path).completeBaseName();
    const QString kind = QString::fromUtf8(root.attribute("b:kind").value());
    if (!kind.isEmpty() && kind != "button" && kind != "clip")
        fail(root, QStringLiteral("b:kind of a symbol must be \"clip\" or \"button\""));
    symbol.button = kind == "button";
    compileSymbol(root, symbol);
    out.prepend(std::move(symbol));
    m_out = nullptr;
    return out;
}

// Works in two passes: the first counts and validates the frames, so that labels, stops and
// b:frames ranges can be sized and checked before the second pass creates any part.
void SymbolCompiler::compileSymbol(pugi::xml_node container, SymbolDef &symbol)
{
    // Frames are the container's direct <g b:frame="N"> children, numbered 1, 2, ... in order.
    int frames = 0;
    for (pugi::xml_node el : container.children()) {
        if (el.type() != pugi::node_element || !el.attribute("b:frame"))
            continue;
        ++frames;
        if (QString::fromUtf8(el.name()) != "g")
            fail(el, QStringLiteral("a frame must be a <g> group"));
        // toInt gives 0 for text that is not a number, and the count starts at 1, so such a value
        // fails too. Groups numbered 1 and 3 stop at the second, where 2 was expected.
        if (QString::fromUtf8(el.attribute("b:frame").value()).toInt() != frames)
            fail(el, QStringLiteral("frame numbered %1 where %2 was expected")
                         .arg(QString::fromUtf8(el.attribute("b:frame").value())).arg(frames));
    }
    symbol.frameCount = std::max(1, frames);
    symbol.labels = QStringList(symbol.frameCount, QString());
    symbol.stops = QVector<bool>(symbol.frameCount, false);

    Run run;
    for (pugi::xml_node el : container.children()) {
        if (el.type() != pugi::node_element || skipped(el))
            continue;
        checkMarks(el);
        if (el.attribute("b:frame")) {
            // The first pass proved that this number lies in 1 to frameCount, so the index below
            // is in range.
            const int frame = el.attribute("b:frame").as_int();
            symbol.labels[frame - 1] = QString::fromUtf8(el.attribute("b:label").value());
            symbol.stops[frame - 1] = flag(el, "b:stop");
            // The run is closed here and again after the frame's children, so no shape mixes
            // drawing from inside and outside the frame.
            flush(symbol, run);
            // The frame group itself is not serialized, just its children, so its transform has to
            // travel with them as base.
            const QTransform base = transformOf(el);
            for (pugi::xml_node child : el.children()) {
                if (child.type() != pugi::node_element || skipped(child))
                    continue;
                checkMarks(child);
                if (child.attribute("b:frame"))
                    fail(child, QStringLiteral("frames cannot be nested inside a frame"));
                if (child.attribute("b:frames"))
                    fail(child, QStringLiteral("b:frames belongs on elements outside the frames"));
                handleElement(child, symbol, frame, frame, base, run);
            }
            flush(symbol, run);
            continue;
        }
        int first = 1, last = symbol.frameCount;
        if (el.attribute("b:frames")) {
            static const QRegularExpression range(QStringLiteral(R"(^\s*(\d+)\s*(?:-\s*(\d+))?\s*$)"));
            const QRegularExpressionMatch m = range.match(QString::fromUtf8(el.attribute("b:frames").value()));
            if (!m.hasMatch())
                fail(el, QStringLiteral("b:frames must be \"N\" or \"N-M\""));
            first = m.captured(1).toInt();
            // "3" gives 3 to 3 and "2-4" gives 2 to 4. A number too large for int converts to 0
            // and is caught by the range check.
            last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
            if (first < 1 || last < first || last > symbol.frameCount)
                fail(el, QStringLiteral("b:frames %1-%2 is outside frames 1-%3").arg(first).arg(last).arg(symbol.frameCount));
        }
        handleElement(el, symbol, first, last, QTransform(), run);
    }
    flush(symbol, run);
}

void SymbolCompiler::handleElement(pugi::xml_node el, SymbolDef &symbol, int first, int last,
                                   const QTransform &base, Run &run)
{
    if (isMarked(el)) {
        // The pending run becomes a part before the marked element does, which keeps the parts in
        // document order.
        flush(symbol, run);
        const QString kind = QString::fromUtf8(el.attribute("b:kind").value());
        if (el.attribute("b:symbol"))
            addInstance(el, symbol, first, last, base);
        else if (kind == "text")
            addText(el, symbol, first, last, base);
        else if (kind == "clip" || kind == "button")
            addInlineClip(el, symbol, first, last, base);
        else
            fail(el, QStringLiteral("unknown b:kind \"%1\" (clip, button or text)").arg(kind));
        return;
    }
    checkDrawing(el);
    // A run turns into one part with one frame range and one base, so a change in any of them
    // starts a new run: a shape on frames 1-3 followed by one on frame 2 gives two parts.
    if (!run.nodes.empty() && (run.first != first || run.last != last || run.base != base))
        flush(symbol, run);
    if (run.nodes.empty()) {
        run.first = first;
        run.last = last;
        run.base = base;
    }
    run.nodes.push_back(el);
}

// Wraps the run's elements in a standalone SVG document, plays it into a QPicture and stores the
// bytes as a new shape with a part pointing at it. An empty run does nothing, so callers need not
// test first.
void SymbolCompiler::flush(SymbolDef &symbol, Run &run)
{
    if (run.nodes.empty())
        return;
    QString body;
    for (pugi::xml_node node : run.nodes)
        body += serialize(node);
    // The view box and the render rectangle below are the same square, -100000 to 100000 both
    // ways, so one art unit stays one picture unit. Defs, matrix and body go in through one
    // multi-argument arg call, which replaces them in a single pass, so a percent sign and digit
    // inside them are not taken for a placeholder.
    const QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"%1"
        " width=\"%2\" height=\"%2\" viewBox=\"%3 %3 %2 %2\"><defs>%4</defs><g transform=\"%5\">%6</g></svg>")
        .arg(QString::fromUtf8(m_rootNamespaces)).arg(2 * VIEW).arg(-VIEW)
        .arg(QString::fromUtf8(m_defs), matrixText(run.base), body);
    QSvgRenderer renderer(svg.toUtf8());
    if (!renderer.isValid())
        fail(run.nodes.front(), QStringLiteral("this drawing is not valid SVG"));
    QPicture picture;
    {
        // The inner scope ends the painter, which completes the recording, before the picture's
        // bounds and data are read.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(-VIEW, -VIEW, 2 * VIEW, 2 * VIEW));
    }
    // Cleared after the failure above, which still names the first node, and before the early
    // return, so that an invisible drawing does not stay in the run.
    run.nodes.clear();
    if (picture.boundingRect().isEmpty())
        return;
    ShapeDef shape;
    shape.picture = QByteArray(picture.data(), int(picture.size()));
    shape.bounds = picture.boundingRect();
    symbol.shapes.push_back(shape);
    // The part's transform is left alone: run.base is already drawn into the picture through the
    // group's matrix.
    PartDef part;
    part.kind = PartDef::Shape;
    part.firstFrame = run.first;
    part.lastFrame = run.last;
    part.shape = int(symbol.shapes.size()) - 1;
    symbol.parts.push_back(part);
}

namespace {

// A part placed by an element: its kind, frames, name (the element's id) and transform.
PartDef elementPart(pugi::xml_node el, PartDef::Kind kind, int first, int last, const QTransform &transform)
{
    PartDef part;
    part.kind = kind;
    part.firstFrame = first;
    part.lastFrame = last;
    part.name = QString::fromUtf8(el.attribute("id").value());
    part.transform = transform;
    return part;
}

} // namespace

void SymbolCompiler::addText(pugi::xml_node el, SymbolDef &symbol, int first, int last, const QTransform &base)
{
    if (QString::fromUtf8(el.name()) != "rect")
        fail(el, QStringLiteral("a text field must be a <rect> giving its box"));
    // With row vectors the element's own transform comes first and the frame's second: a box moved
    // by translate(5,0) in a frame with scale(2) has its origin at x = 10.
    PartDef part = elementPart(el, PartDef::Text, first, last, transformOf(el) * base);
    if (part.name.isEmpty())
        fail(el, QStringLiteral("a text field needs an id, its name"));
    TextFieldDef &t = part.text;
    // as_double yields 0 for a missing attribute: x and y may be left out, while a missing width
    // or height fails the test below.
    t.box = QRectF(el.attribute("x").as_double(), el.attribute("y").as_double(), el.attribute("width").as_double(),
                   el.attribute("height").as_double());
    if (t.box.width() <= 0 || t.box.height() <= 0)
        fail(el, QStringLiteral("a text field needs a width and a height"));
    t.size = el.attribute("b:size").as_double();
    if (t.size <= 0)
        fail(el, QStringLiteral("a text field needs b:size, its font size in pixels"));
    const QString colour = QString::fromUtf8(el.attribute("b:color").value());
    t.color = colour.isEmpty() ? QColor(Qt::black) : QColor::fromString(colour);
    if (!t.color.isValid())
        fail(el, QStringLiteral("b:color \"%1\" is not a colour").arg(colour));
    if (m_palette && !colour.isEmpty() && !m_palette->contains(colour))
        fail(el, QStringLiteral("colour %1 is not in the palette").arg(colour));
    const QString align = QString::fromUtf8(el.attribute("b:align").value());
    if (align.isEmpty() || align == "left")
        t.align = Qt::AlignLeft;
    else if (align == "center")
        t.align = Qt::AlignHCenter;
    else if (align == "right")
        t.align = Qt::AlignRight;
    else
        fail(el, QStringLiteral("b:align must be left, center or right"));
    const QString valign = QString::fromUtf8(el.attribute("b:valign").value());
    if (valign == "middle")
        t.align |= Qt::AlignVCenter;
    else if (!valign.isEmpty() && valign != "top")
        fail(el, QStringLiteral("b:valign must be top or middle"));
    t.font = el.attribute("b:font") ? QString::fromUtf8(el.attribute("b:font").value()) : QStringLiteral("Comic Neue");
    t.bold = flag(el, "b:bold");
    t.input = flag(el, "b:input");
    t.html = flag(el, "b:html");
    t.text = QString::fromUtf8(el.attribute("b:text").value());
    symbol.parts.push_back(part);
}

void SymbolCompiler::addInstance(pugi::xml_node el, SymbolDef &symbol, int first, int last, const QTransform &base)
{
    // pugixml's default parsing drops comments and whitespace-only text, so a group holding just a
    // line break still counts as empty.
    if (QString::fromUtf8(el.name()) != "g" || el.first_child())
        fail(el, QStringLiteral("an instance must be an empty <g> group"));
    PartDef part = elementPart(el, PartDef::Instance, first, last, transformOf(el) * base);
    part.symbol = QString::fromUtf8(el.attribute("b:symbol").value());
    if (part.symbol.isEmpty())
        fail(el, QStringLiteral("b:symbol must name a symbol"));
    // The combined matrix is tested, so a skew on the enclosing frame is refused too.
    if (!SvgTransform::isSimilarity(part.transform))
        fail(el, QStringLiteral("an instance can be moved, scaled and turned, not skewed"));
    part.opacity = el.attribute("opacity") ? el.attribute("opacity").as_double() : 1.0;
    // The named symbol is not looked up here; the reference is kept for a later check. compile
    // does not clear this list, so it grows over all files given to one compiler.
    m_instances.push_back({part.symbol, m_file, describe(el)});
    symbol.parts.push_back(part);
}

void SymbolCompiler::addInlineClip(pugi::xml_node el, SymbolDef &symbol, int first, int last, const QTransform &base)
{
    if (QString::fromUtf8(el.name()) != "g")
        fail(el, QStringLiteral("a clip or button must be a <g> group"));
    PartDef part = elementPart(el, PartDef::Instance, first, last, transformOf(el) * base);
    if (part.name.isEmpty())
        fail(el, QStringLiteral("a child clip needs an id, its name"));
    if (!SvgTransform::isSimilarity(part.transform))
        fail(el, QStringLiteral("a clip can be moved, scaled and turned, not skewed"));
    part.opacity = el.attribute("opacity") ? el.attribute("opacity").as_double() : 1.0;
    // The child is built in a local and appended when complete. Nested clips append to the m_out
    // list during compileSymbol and may move its storage, so a reference into that list would not
    // stay valid.
    SymbolDef child;
    // A clip "door" in "House" is named "House/door", and a clip "knob" inside it
    // "House/door/knob".
    child.name = symbol.name + '/' + part.name;
    child.internal = true;
    child.button = QString::fromUtf8(el.attribute("b:kind").value()) == "button";
    part.symbol = child.name;
    // The group's own transform places the child; its content is drawn in the child's space.
    compileSymbol(el, child);
    m_out->push_back(std::move(child));
    symbol.parts.push_back(part);
}

QTransform SymbolCompiler::transformOf(pugi::xml_node el) const
{
    const pugi::xml_attribute attr = el.attribute("transform");
    if (!attr)
        return {};
    const std::optional<QTransform> t = SvgTransform::parse(QString::fromUtf8(attr.value()));
    if (!t)
        fail(el, QStringLiteral("transform \"%1\" cannot be read").arg(QString::fromUtf8(attr.value())));
    return *t;
}

// Attributes without the b: prefix pass unchecked, so this catches misspelt marks but not misspelt
// SVG.
void SymbolCompiler::checkMarks(pugi::xml_node el) const
{
    for (pugi::xml_attribute a : el.attributes()) {
        const QString n = QString::fromUtf8(a.name());
        if (n.startsWith("b:") && !KNOWN_MARKS.contains(n))
            fail(el, QStringLiteral("unknown mark %1").arg(n));
    }
    if ((el.attribute("b:label") || el.attribute("b:stop")) && !el.attribute("b:frame"))
        fail(el, QStringLiteral("b:label and b:stop belong on frames"));
}

void SymbolCompiler::checkDrawing(pugi::xml_node el) const
{
    // Plain drawing may hold no marked parts (they must sit directly in a frame or clip) and
    // no text (text is a text field, or converted to a path).
    for (pugi::xml_node node = el; node; ) {
        if (node.type() == pugi::node_element) {
            const QString n = QString::fromUtf8(node.name());
            if (node != el && (isMarked(node) || node.attribute("b:frame")))
                fail(node, QStringLiteral("marked elements must sit directly in a frame, a clip or the root"));
            if (n == "text" || n == "flowRoot")
                fail(node, QStringLiteral("text must be a text field (b:kind=\"text\") or converted to a path"));
            checkMarks(node);
        }
        // Depth-first walk of el's subtree.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until a node has a next sibling, but stops at el so the walk never enters el's
        // own siblings. If el holds a group with a and b, the order is el, group, a, b, then up to
        // el and out.
        while (node && node != el && !node.next_sibling())
            node = node.parent();
        if (!node || node == el)
            break;
        node = node.next_sibling();
    }
    checkColours(el);
}

void SymbolCompiler::checkColours(pugi::xml_node el) const
{
    if (!m_palette)
        return;
    if (const auto foreign = m_palette->firstForeign(el))
        fail(foreign->first, QStringLiteral("colour %1 is not in the palette").arg(foreign->second));
}

QString SymbolCompiler::describe(pugi::xml_node el) const
{
    // offset_debug is the element's byte position in the parsed text, so m_source must still hold
    // the file that the element came from.
    const int line = int(m_source.left(int(el.offset_debug())).count('\n')) + 1;
    QString text = QStringLiteral("line %1 <%2").arg(line).arg(QString::fromUtf8(el.name()));
    if (el.attribute("id"))
        text += QStringLiteral(" id=\"%1\"").arg(QString::fromUtf8(el.attribute("id").value()));
    return text + '>';
}

void SymbolCompiler::fail(pugi::xml_node el, const QString &what) const
{
    // The throw is what lets callers go on without a return after fail; transformOf, for one,
    // dereferences its optional right after the check.
    throw ArtError(m_file, describe(el), what);
}
