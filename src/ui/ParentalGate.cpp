/*
 * Asks a question answered on a keypad and reports PASSED or CLOSED. onReady() builds the window,
 * press() collects entries until the answer is full, and answer() ends the gate by releasing its
 * connections, firing the signal and removing itself. showQuestion() clears the typed entries and
 * the slots together, so the two stay in step.
 */
#include "ParentalGate.h"

#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"

ParentalGate::ParentalGate(ParentalGateQuestion::Random random, QGraphicsItem *parent)
    : MessageDialog(parent), m_question(std::move(random))
{
    setName(QStringLiteral("ParentalGate"));
}

ParentalGate *ParentalGate::ask(DisplayObject *owner, std::function<void()> passed, std::function<void()> closed)
{
    auto *gate = new ParentalGate;
    gate->signal.add(
        [passed = std::move(passed), closed = std::move(closed)](const QString &result) {
            // closed may be left empty, but passed must hold a function because it is called
            // without a check.
            if (result == PASSED)
                passed();
            else if (closed)
                closed();
        },
        owner);
    owner->addChild(gate);
    return gate;
}

Clip *ParentalGate::key(int position) const
{
    return window() ? window()->button(QStringLiteral("key%1").arg(position)) : nullptr;
}

Clip *ParentalGate::closeButton() const
{
    return window() ? window()->button(QStringLiteral("close_btn")) : nullptr;
}

void ParentalGate::onReady()
{
    Clip *clip = takeWindow(QStringLiteral("ParentalGateMC"));
    clip->textField(QStringLiteral("title_txt"))->setText(Lang::text(QStringLiteral("gate_title")));
    Clip *close = clip->button(QStringLiteral("close_btn"));
    close->textField(QStringLiteral("close_txt"))->setText(Lang::text(QStringLiteral("gate_close")));
    m_reactions << connect(close, &DisplayObject::clicked, this, [this] { answer(CLOSED); });
    for (int position = 1; position <= KEYS; ++position)
        m_reactions << connect(key(position), &DisplayObject::clicked, this, [this, position] { press(position); });
    clip->textField(QStringLiteral("message_txt"))->setText(QString());
    showQuestion();
    showWindow();
}

void ParentalGate::showQuestion()
{
    m_typed.clear();
    Clip *clip = window();
    clip->textField(QStringLiteral("question_txt"))->setText(m_question.text());
    for (int position = 1; position <= KEYS; ++position)
        key(position)->textField(QStringLiteral("key_txt"))->setText(QString::number(m_question.keypad().at(position - 1)));
    for (int slot = 1; slot <= ParentalGateQuestion::LENGTH; ++slot)
        clip->childClip(QStringLiteral("slot%1").arg(slot))->gotoAndStop(1);
}

void ParentalGate::press(int position)
{
    if (m_answered)
        return;
    // Key positions count from 1 and the keypad list from 0, so key 3 adds the entry at index 2.
    m_typed << m_question.keypad().at(position - 1);
    // The new size is also the number of the slot to fill: the second entry moves slot2 to frame
    // 2.
    window()->childClip(QStringLiteral("slot%1").arg(m_typed.size()))->gotoAndStop(2);
    if (m_typed.size() < ParentalGateQuestion::LENGTH)
        return;
    if (m_question.isAnswer(m_typed)) {
        answer(PASSED);
        return;
    }
    // The count carries over from question to question, and reaching the limit ends the gate just
    // as the close button does.
    if (++m_wrong >= MAX_WRONG) {
        answer(CLOSED);
        return;
    }
    m_question.next();
    showQuestion();
    window()->textField(QStringLiteral("message_txt"))->setText(Lang::text(QStringLiteral("gate_wrong")));
}

void ParentalGate::answer(const QString &result)
{
    if (m_answered)
        return;
    // Set before the dispatch, so a listener that leads back here cannot answer a second time.
    m_answered = true;
    m_reactions.release();
    signal.dispatch(result);
    removeFromParent();
    deleteLater();
}

void ParentalGate::purge()
{
    // Nothing is dispatched here, so a gate purged before an answer reports no result.
    m_reactions.release();
    signal.removeAll();
    MessageDialog::purge();
}
