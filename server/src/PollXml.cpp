/*
 * Builds the poll's question and answers documents by joining strings, with each poll text escaped
 * on the way in; Welsh is Field1 both in the questions and in the answers entries, so that ID must
 * change in both places or neither.
 */
#include "PollXml.h"

#include "TextCodec.h"

namespace bramble {

namespace {
std::string field(const char *id, const PollText &text)
{
    std::string out = "  <Field>\n    <Title>" + TextCodec::xmlEscape(text.question) + "</Title>\n";
    out += "    <Type>radio</Type>\n    <ID>" + std::string(id) + "</ID>\n    <Choices>\n";
    for (const auto &answer : text.answers)
        out += "      <Choice>\n        <Label>" + TextCodec::xmlEscape(answer) + "</Label>\n      </Choice>\n";
    out += "    </Choices>\n  </Field>\n";
    return out;
}
} // namespace

std::string PollXml::questionDocument(const Poll &poll)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fields>\n";
    // The placeholder the app skips (an online form's entry number field).
    xml += "  <Field>\n    <Title>Entry Id</Title>\n    <Type>text</Type>\n    <ID>EntryId</ID>\n  </Field>\n";
    xml += field("Field1", poll.cy);
    xml += field("Field2", poll.en);
    xml += "</Fields>\n";
    return xml;
}

// Ends inside an open Entries element: the document is complete only after answersTail.
std::string PollXml::answersHead() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Entries>\n"; }

std::string PollXml::answersEntry(const std::string &welshLabel)
{
    return "<Entry><Field1>" + TextCodec::xmlEscape(welshLabel) + "</Field1></Entry>\n";
}

std::string PollXml::answersTail() { return "</Entries>\n"; }

// A whole document by itself, not to be joined with the head or the tail.
std::string PollXml::emptyAnswers() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Entries/>\n"; }

} // namespace bramble
