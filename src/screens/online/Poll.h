#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

namespace pugi {
class xml_document;
}

// The weekly poll's data and counting rules, apart from the screen that shows them. The
// question and its three answers exist in Welsh and English; answers are counted and submitted
// by their Welsh label whatever the language shown.
class Poll
{
public:
    static constexpr int ANSWERS = 3;
    // The question is a few KB; the answers document lists every answer given, some 40 bytes
    // each. Larger bodies are dropped as they arrive.
    static constexpr qint64 MAX_QUESTION_BYTES = 1024 * 1024;
    static constexpr qint64 MAX_ANSWERS_BYTES = 16 * 1024 * 1024;

    // The question document: the root's second Field is Welsh, the third English; each has a
    // Title (the question) and Choices/Choice/Label (the answers). Missing parts read as empty.
    void readQuestion(const pugi::xml_document &document);
    // The answers document: one Entry per answer given, its Field1 the Welsh label. Each entry
    // counts once, for the first answer whose Welsh label it matches exactly; others not at all.
    void countAnswers(const pugi::xml_document &document);
    // The same from the body of a reply. A body that does not parse reads as a document without
    // the expected elements: empty texts, no answers counted.
    void readQuestion(const QByteArray &body);
    void countAnswers(const QByteArray &body);

    QString question(bool english) const { return english ? englishQuestion : welshQuestion; }
    QString answer(int index, bool english) const { return english ? englishAnswers[index] : welshAnswers[index]; }

    // The answer a row of buttons names: the first selected of the first two, else the third.
    static int chosenAnswer(const std::array<bool, ANSWERS> &selected);
    // Counts the user's own answer and remembers its Welsh label; returns that label.
    QString submit(int index);
    qint32 total() const;
    // Where an answer's bar goes: its full width times its share of all answers.
    double barPosition(int index, double barWidth) const;

    QString welshQuestion;
    std::array<QString, ANSWERS> welshAnswers;
    QString englishQuestion;
    std::array<QString, ANSWERS> englishAnswers;
    std::array<qint32, ANSWERS> counts{};
    QString submittedAnswer;
};
