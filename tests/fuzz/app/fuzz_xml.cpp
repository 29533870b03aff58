// The XML documents the app fetches (versions list, language, settings) on any text, through
// the app's parser; a document it accepts is cached as XmlLoader::serialise writes it, and that
// cached copy must parse again to the same document, or the next start would lose it. What it
// lacks of a shipped language document is a path of that document, and nothing of its own.
#include "content/DocumentShape.h"
#include "content/XMLUpdate.h"
#include "platform/io/XmlLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const XmlDocument document = XmlLoader::parse(text, &error);
    if (!document) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    // What the update reads of a versions list: each entry's document name and time stamp.
    for (const pugi::xml_node &version : document->document_element().children("version")) {
        const QString name = QString::fromUtf8(version.attribute("xml").value());
        // The name becomes a file name in the cache: letters, digits, "_" and "-" only.
        if (XMLUpdate::isPlainName(name)) {
            for (QChar c : name) {
                if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                      || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_') || c == QLatin1Char('-')))
                    std::abort();
            }
        }
        (void)QString::fromUtf8(version.attribute("timestamp").value()).trimmed().toLongLong();
    }
    // What the language and settings lookups do: a descendant search by key.
    (void)document->select_node("//poll_button");
    static const XmlDocument shipped = XmlLoader::parse(
        "<xml><language id=\"en\"><poll_button>Weekly Poll</poll_button><tandc>One<br/>Two</tandc></language></xml>");
    const QString missing = DocumentShape::firstMissing(*shipped, *document);
    if (!missing.isEmpty() && !missing.startsWith(QLatin1String("xml")))
        std::abort();
    if (!DocumentShape::firstMissing(*document, *document).isEmpty())
        std::abort();
    const QByteArray cached = XmlLoader::serialise(*document);
    const XmlDocument again = XmlLoader::parse(cached);
    if (!again || XmlLoader::serialise(*again) != cached)
        std::abort();
    return 0;
}
