/*
 * Turns the two poll documents into texts and counts, and works out where the result bars go.
 * readQuestion() has to come before countAnswers(), which matches entries against the Welsh labels
 * it stored; submit() then adds the user's own vote to those counts.
 */
#include "Poll.h"

#include "platform/io/XmlLoader.h"

#include <pugixml.hpp>

namespace {

QString textOf(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.text().get());
}

XmlDocument parsed(const QByteArray &body)
{
    XmlDocument document = XmlLoader::parse(body);
    // Never null, so callers can dereference the result without a check.
    return document ? document : std::make_shared<pugi::xml_document>();
}

void readField(const pugi::xml_node &field, QString &question, std::array<QString, Poll::ANSWERS> &answers)
{
    question = textOf(field.child("Title"));
    pugi::xml_node choice = field.child("Choices").child("Choice");
    for (QString &answer : answers) {
        // pugixml hands back an empty node for a missing child, and its text reads as an empty
        // string, so a short list needs no check here.
        answer = textOf(choice.child("Label"));
        choice = choice.next_sibling("Choice");
    }
}

} // namespace

void Poll::readQuestion(const pugi::xml_document &document)
{
    // The first Field is a placeholder of the form service.
    const pugi::xml_node welsh = document.document_element().child("Field").next_sibling("Field");
    readField(welsh, welshQuestion, welshAnswers);
    readField(welsh.next_sibling("Field"), englishQuestion, englishAnswers);
}

void Poll::countAnswers(const pugi::xml_document &document)
{
    // Starting from zero lets a fresh document replace the old counts; a vote added by submit() is
    // dropped too.
    counts.fill(0);
    for (const pugi::xml_node entry : document.document_element().children("Entry")) {
        const QString label = textOf(entry.child("Field1"));
        for (int i = 0; i < ANSWERS; ++i) {
            if (label == welshAnswers[size_t(i)]) {
                ++counts[size_t(i)];
                break;
            }
        }
    }
}

// The temporary document lives until the end of the full expression, so the reference stays valid
// during the call.
void Poll::readQuestion(const QByteArray &body) { readQuestion(*parsed(body)); }

void Poll::countAnswers(const QByteArray &body) { countAnswers(*parsed(body)); }

int Poll::chosenAnswer(const std::array<bool, ANSWERS> &selected)
{
    if (selected[0])
        return 0;
    if (selected[1])
        return 1;
    return 2;
}

QString Poll::submit(int index)
{
    // The index is not checked and must be from 0 to 2.
    ++counts[size_t(index)];
    submittedAnswer = welshAnswers[size_t(index)];
    return submittedAnswer;
}

qint32 Poll::total() const
{
    return counts[0] + counts[1] + counts[2];
}

double Poll::barPosition(int index, double barWidth) const
{
    const qint32 all = total();
    // The product is taken first and in floating point, so no share is cut to a whole number: a
    // width of 300 with counts 1, 2 and 1 gives index 1 a position of 300 * 2 / 4 = 150. Without
    // the zero check an empty poll would divide 0 by 0.
    return all == 0 ? 0 : barWidth * counts[size_t(index)] / all;
}
