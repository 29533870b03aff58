/*
 * Keeps the language code and its parsed document as one shared state for the process.
 * setLanguage() replaces both together; text() and markup() look an entry up through find() and
 * differ only in how they turn its children into a string.
 */
#include "Lang.h"

#include "XMLUpdate.h"

#include <sstream>

namespace {

QString s_language = Lang::LANG_EN;
XmlDocument s_document;

} // namespace

QString Lang::language()
{
    return s_language;
}

void Lang::setLanguage(const QString &code)
{
    // Loads into a local first, so that an exception leaves before either static changes.
    XmlDocument document = XMLUpdate::quickLoadXML(QStringLiteral("xml/lang_") + code + QStringLiteral(".xml"));
    s_language = code;
    s_document = std::move(document);
}

XmlDocument Lang::langXML()
{
    return s_document;
}

pugi::xml_node Lang::find(const QString &key)
{
    // Without a document the null node returned has no children, so text() and markup() yield
    // empty strings.
    if (!s_document)
        return {};
    const QByteArray name = key.toUtf8();
    return s_document->find_node([&name](const pugi::xml_node &node) {
        return node.type() == pugi::node_element && name == node.name();
    });
}

QString Lang::text(const QString &key)
{
    QByteArray text;
    for (const pugi::xml_node child : find(key).children()) {
        // Takes direct children only: "Hi <b>you</b>" gives "Hi " here, while markup() keeps the
        // element too.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return QString::fromUtf8(text);
}

QString Lang::markup(const QString &key)
{
    std::ostringstream out;
    for (const pugi::xml_node child : find(key).children())
        child.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

void Lang::resetForTesting()
{
    s_language = LANG_EN;
    s_document.reset();
}
