/*
 * Draws the three digits and the key order from one random source, so a source passed in decides
 * both. The words are looked up anew on each call and not stored.
 */
#include "ParentalGateQuestion.h"

#include "content/Lang.h"

#include <QRandomGenerator>

ParentalGateQuestion::ParentalGateQuestion(Random random) : m_random(std::move(random))
{
    if (!m_random)
        m_random = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
    next();
}

QList<int> ParentalGateQuestion::draw()
{
    QList<int> pool{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QList<int> digits;
    // Each draw takes its digit out of the pool, so none repeats: draws of 7, 2 and 4 give the
    // digits 7, 2 and 5.
    while (digits.size() < LENGTH)
        digits << pool.takeAt(m_random(int(pool.size())));
    return digits;
}

void ParentalGateQuestion::next()
{
    QList<int> digits = draw();
    // m_digits is empty on the first call, so the first draw stands; later the source has to vary
    // for this to end.
    while (digits == m_digits)
        digits = draw();
    m_digits = digits;
    // Fisher-Yates: every order of the keys equally likely.
    m_keypad = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = int(m_keypad.size()) - 1; i > 0; --i)
        m_keypad.swapItemsAt(i, m_random(i + 1));
}

QString ParentalGateQuestion::word(int digit)
{
    return Lang::text(QStringLiteral("gate_number_%1").arg(digit));
}

QString ParentalGateQuestion::wording(const QList<int> &digits)
{
    QString question = Lang::text(QStringLiteral("gate_question"));
    // The document's text names the three words %1, %2 and %3.
    for (int i = 0; i < digits.size(); ++i)
        question.replace(QStringLiteral("%") + QString::number(i + 1), word(digits.at(i)));
    return question;
}
