#pragma once

#include <QString>

namespace pugi {
class xml_document;
}

// What a fetched document must carry to stand in for the app's shipped copy: every element the
// shipped copy has, by its path of names from the root (a language document's every key), every
// attribute name at that path, and text wherever the shipped copy has text at that path. The
// fetched document may carry more (more videos, more keys); order and repetition do not count.
class DocumentShape
{
public:
    // The first thing (in the shipped copy's order) that document lacks, as a path:
    // "xml/language/poll_button", "xml/language@id", "xml/language/poll_button/text()". Empty
    // when document carries everything. Elements of document deeper than the shipped copy's
    // deepest are never looked at, however deep it nests.
    static QString firstMissing(const pugi::xml_document &shipped, const pugi::xml_document &document);
};
