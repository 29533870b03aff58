#pragma once

#include <QList>
#include <QString>
#include <functional>

// The question a parental gate asks: three different digits to tap, written out in words in
// the current language ("Tap the numbers seven, two, five"), and the keypad's ten digits in a
// random order. A pre-reader cannot read the words, and tapping three keys at random hits the
// answer once in 720 tries. next() never repeats the question just asked.
class ParentalGateQuestion
{
public:
    static constexpr int LENGTH = 3;

    // A number in [0, bound); defaults to the system's random generator. Tests pass their own.
    using Random = std::function<int(int bound)>;
    explicit ParentalGateQuestion(Random random = {});

    // A new question and a new keypad order.
    void next();

    const QList<int> &digits() const { return m_digits; }
    // The digits 0-9, each once, in the order the keypad shows them.
    const QList<int> &keypad() const { return m_keypad; }
    bool isAnswer(const QList<int> &typed) const { return typed == m_digits; }
    // The question in the current language.
    QString text() const { return wording(m_digits); }

    // The digit as a word in the current language ("seven", "saith").
    static QString word(int digit);
    // The question for these digits in the current language.
    static QString wording(const QList<int> &digits);

private:
    QList<int> draw();

    Random m_random;
    QList<int> m_digits;
    QList<int> m_keypad;
};
