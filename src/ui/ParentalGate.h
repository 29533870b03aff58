#pragma once

#include "MessageDialog.h"
#include "ParentalGateQuestion.h"

#include <QList>
#include <functional>

// The dialog that stands between a child and anything that leaves the app: it asks a grown-up
// to tap three numbers written out in words, on a keypad of the digits 0-9 in a random order
// ("ParentalGateMC" from "scenes", over the whole screen). A wrong answer brings a new
// question; the third wrong answer closes it, as does its close button. It answers once:
// PASSED or CLOSED, then takes itself off the screen. A passed gate is good for the one
// action it was opened for; the next action opens a new one.
//
// How a screen uses it:
//   ParentalGate::ask(this, [this] { send(); }, [this] { enableSendButton(); });
// or, like the other dialogs:
//   auto *gate = new ParentalGate;
//   gate->signal.add([this](const QString &result) { ... }, this); // PASSED / CLOSED
//   addChild(gate);                                               // builds itself when added
// When the screen goes first, it fires nothing and drops the signal's listeners.
class ParentalGate : public MessageDialog
{
    Q_OBJECT
public:
    static inline const QString PASSED = BUTTON_TWO;
    static inline const QString CLOSED = BUTTON_ONE;
    static constexpr int MAX_WRONG = 3;
    static constexpr int KEYS = 10;

    explicit ParentalGate(ParentalGateQuestion::Random random = {}, QGraphicsItem *parent = nullptr);

    // A new gate on top of owner; passed or closed (when given) runs once it has answered.
    static ParentalGate *ask(DisplayObject *owner, std::function<void()> passed, std::function<void()> closed = {});

    void onReady() override;
    void purge() override;

    const ParentalGateQuestion &question() const { return m_question; }
    const QList<int> &typed() const { return m_typed; }
    int wrongAnswers() const { return m_wrong; }
    // The keypad's key at position 1..KEYS ("key1" ...), showing the digit keypad()[n - 1].
    Clip *key(int position) const;
    Clip *closeButton() const;

private:
    void showQuestion();
    void press(int position);
    void answer(const QString &result);

    ParentalGateQuestion m_question;
    QList<int> m_typed;
    int m_wrong = 0;
    bool m_answered = false;
    ConnectionScope m_reactions;
};
