#pragma once

#include "platform/io/XmlLoader.h"

#include <QString>

// The current language and its document, from which every screen takes its texts by key.
// Writing the language reads "xml/lang_<code>.xml" at once through XMLUpdate::quickLoadXML, so a
// newer copy fetched by the content update wins over the shipped one.
class Lang
{
public:
    static inline const QString LANG_EN = QStringLiteral("en");
    static inline const QString LANG_CY = QStringLiteral("cy");

    // "en" until the first write.
    static QString language();
    // Raises BrambleError when the document exists neither in the cache nor in the installation;
    // the language and document then stay as they were.
    static void setLanguage(const QString &code);
    // The current language document; empty before the first write of the language.
    static XmlDocument langXML();

    // The first element named key anywhere in the document (a null node when there is none).
    static pugi::xml_node find(const QString &key);
    // The entry's text (its character data, concatenated); empty for a missing key.
    static QString text(const QString &key);
    // The entry's content as mark-up (e.g. the terms with their <br/>); empty for a missing key.
    static QString markup(const QString &key);

    // Back to the state before the first write (tests).
    static void resetForTesting();
};
