#pragma once

#include "Poll.h"
#include "core/State.h"

#include <QList>
#include <QPointer>

class Clip;
class FilterButton;
struct HttpReply;

// The question of the week: fetches the question and the answers given so far, lets the user
// choose and submit one answer, then shows each answer's share as a growing bar and posts the
// answer. Shown in the current language; counted and submitted by the Welsh labels.
class PollScreen : public State
{
    Q_OBJECT
public:
    PollScreen();
    void onReady() override;
    void purge() override;

    const Poll &poll() const { return m_poll; }

private:
    void questionArrived(const HttpReply &reply);
    void answersArrived(const HttpReply &reply);
    void showNoConnection();
    void choose(int index);
    void submit();
    void setSubmitLive(bool live);
    Clip *answerButton(int index) const;
    Clip *answerBar(int index) const;

    Poll m_poll;
    Clip *m_art = nullptr;
    Clip *m_submit = nullptr;
    FilterButton *m_submitButton = nullptr;
    QPointer<Clip> m_loader;
    QPointer<DisplayObject> m_dialog;
    bool m_submitLive = false;
    bool m_submitted = false;
};
