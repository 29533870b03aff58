/*
 * Fetches the poll, lets the user pick one answer and shows the result as sliding bars. onReady()
 * builds the page with its answers hidden and asks for the question; questionArrived() then asks
 * for the answers, and answersArrived() fills in the texts and shows the buttons. A failure at
 * either step ends in the connection dialog instead. The choice itself is stored in the buttons'
 * frames, 1 for unselected and 2 for selected, which submit() reads back. m_submitted makes the
 * vote final for the life of the screen.
 */
#include "PollScreen.h"

#include "ScreenParts.h"
#include "screens/Global.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/AnalyticsManager.h"
#include "core/StateManager.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Log.h"
#include "platform/io/Ticker.h"
#include "platform/display/Tween.h"
#include "ui/FilterButton.h"
#include "ui/InternetConfirm.h"
#include "ui/SoundEmbed.h"

#include <QUrl>

namespace {

QUrl serverUrl(const char *path)
{
    // The two parts are joined as they are, with no slash added between them.
    return QUrl(BuildSettings::contentServerBase() + QLatin1String(path));
}

} // namespace

PollScreen::PollScreen()
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

Clip *PollScreen::answerButton(int index) const
{
    // Indexes start at 0 but the names in the art start at 1: index 0 is answer1MC.
    return m_art->button(QStringLiteral("answer%1MC").arg(index + 1));
}

Clip *PollScreen::answerBar(int index) const
{
    return m_art->childClip(QStringLiteral("answer%1Bar").arg(index + 1));
}

void PollScreen::onReady()
{
    AnalyticsManager::track(QStringLiteral("PollScreen"));

    m_art = ScreenParts::addWindow(this, QStringLiteral("PollScreenMC"));
    ScreenParts::addTitle(this, QStringLiteral("PollTitleMC"), Lang::language() == Lang::LANG_EN ? 2 : 1);
    ScreenParts::addDogPicture(m_art);

    m_art->textField(QStringLiteral("question_lbl"))->setText(QString());
    for (int i = 0; i < Poll::ANSWERS; ++i) {
        Clip *button = answerButton(i);
        button->gotoAndStop(1);
        // Hidden until the answers have arrived, so nothing can be chosen before there are labels
        // and counts.
        button->setVisible(false);
        answerBar(i)->setVisible(false);
        // The index is captured by value, since the loop variable is gone when the click comes.
        react(connect(button, &DisplayObject::clicked, this, [this, i] { choose(i); }));
    }

    Clip *home = ScreenParts::addCornerButton(this, QStringLiteral("HomeBtn"), ScreenParts::Corner::TopRight, 40);
    react(connect(home, &DisplayObject::clicked, this, [] { StateManager::stateNamed(QStringLiteral("MenuScreen")); }));
    m_submit = ScreenParts::addCornerButton(this, QStringLiteral("PollSubmitBtn"), ScreenParts::Corner::BottomRight, 40,
                                            &m_submitButton);
    // Needs both m_submit and m_submitButton, so it can only follow the call that sets them.
    setSubmitLive(false);
    react(connect(m_submit, &DisplayObject::clicked, this, &PollScreen::submit));

    m_loader = ScreenParts::addLoader(this);
    HttpClient::shared().get(serverUrl("wufoo/wufoo_data.php"), this,
                             [this](const HttpReply &reply) { questionArrived(reply); },
                             HttpLimits{Poll::MAX_QUESTION_BYTES, 0, 0});
}

void PollScreen::questionArrived(const HttpReply &reply)
{
    if (!reply.ok) {
        Log::line(QStringLiteral("[ PollScreen ] the question did not load: %1").arg(reply.error));
        showNoConnection();
        return;
    }
    // The spoken title comes half a second after the question, whatever the answers do.
    Ticker::instance().callLater(500, this, [] { SoundEmbed::play_sound(QStringLiteral("question")); });
    // The Welsh labels must be stored before the answers are counted, which is why the second
    // request is sent from here and not alongside the first.
    m_poll.readQuestion(reply.body);
    HttpClient::shared().get(serverUrl("wufoo/wufoo_answers.php"), this,
                             [this](const HttpReply &reply) { answersArrived(reply); },
                             HttpLimits{Poll::MAX_ANSWERS_BYTES, 0, 0});
}

void PollScreen::answersArrived(const HttpReply &reply)
{
    if (!reply.ok) {
        Log::line(QStringLiteral("[ PollScreen ] the answers did not load: %1").arg(reply.error));
        showNoConnection();
        return;
    }
    m_poll.countAnswers(reply.body);
    // The loader goes either here or in showNoConnection(), depending on how the loading ends.
    // Deleting a null pointer does nothing, so only the removal needs the check.
    if (m_loader)
        m_loader->removeFromParent();
    delete m_loader;

    const bool english = Lang::language() == Lang::LANG_EN;
    m_art->textField(QStringLiteral("question_lbl"))->setText(m_poll.question(english));
    for (int i = 0; i < Poll::ANSWERS; ++i) {
        const QString label = m_poll.answer(i, english);
        answerButton(i)->textField(QStringLiteral("btn_lbl"))->setText(label);
        answerBar(i)->textField(QStringLiteral("btn_lbl"))->setText(label);
        answerButton(i)->setVisible(true);
    }
}

void PollScreen::showNoConnection()
{
    if (m_loader)
        m_loader->removeFromParent();
    delete m_loader;
    auto *dialog = new InternetConfirm;
    m_dialog = dialog;
    // Either way this screen goes: to the menu, or to a fresh poll that fetches both anew.
    dialog->signal.add(
        [](const QString &result) {
            // Any result other than the second button leads to the menu.
            StateManager::stateNamed(result == InternetConfirm::BUTTON_TWO ? QStringLiteral("PollScreen")
                                                                           : QStringLiteral("MenuScreen"));
        },
        this);
    addChild(dialog);
}

void PollScreen::choose(int index)
{
    // Once the vote is in, the frames must stay as they were when it was counted.
    if (m_submitted)
        return;
    for (int i = 0; i < Poll::ANSWERS; ++i)
        answerButton(i)->gotoAndStop(i == index ? 2 : 1);
    setSubmitLive(true);
}

void PollScreen::setSubmitLive(bool live)
{
    // The flag repeats what the button shows so that submit() can refuse a call without relying on
    // the mouse settings.
    m_submitLive = live;
    m_submit->setOpacity(live ? 1 : 0.5);
    m_submit->setMouseEnabled(live);
    if (live)
        m_submitButton->enable();
    else
        m_submitButton->disable();
}

void PollScreen::submit()
{
    if (!m_submitLive || m_submitted)
        return;
    // Set before anything else happens, so a second press cannot count or post another vote.
    m_submitted = true;
    setSubmitLive(false);

    std::array<bool, Poll::ANSWERS> selected{};
    for (int i = 0; i < Poll::ANSWERS; ++i) {
        answerButton(i)->setVisible(false);
        answerBar(i)->setVisible(true);
        // Hiding a button leaves its frame alone, so the choice can still be read here.
        selected[size_t(i)] = answerButton(i)->currentFrame() == 2;
    }
    // The vote is added before the bars are placed, so they include it and the total is at least
    // 1. Counts of 1, 2 and 1 with the third answer chosen become 1, 2 and 2; bars 300 wide then
    // move to 60, 120 and 120.
    const QString answer = m_poll.submit(Poll::chosenAnswer(selected));
    for (int i = 0; i < Poll::ANSWERS; ++i) {
        Clip *bar = answerBar(i)->childClip(QStringLiteral("bar_mc"));
        tweened(bar);
        // The bar slides rather than stretches: only its x changes.
        Tween::to(bar, 0.5, {{"x", m_poll.barPosition(i, bar->width())}});
    }
    // Fire and forget: neither the reply nor a failure changes the screen, and leaving the
    // screen does not call the vote back.
    HttpClient::shared().postForm(serverUrl("wufoo/wufoo_submit.php"), {{QStringLiteral("answer"), answer}}, nullptr,
                                  [](const HttpReply &) {});
}

void PollScreen::purge()
{
    // An open dialog is cut off first, so a late answer from it cannot switch screens after this
    // one has been left.
    if (auto *dialog = qobject_cast<InternetConfirm *>(m_dialog.data()))
        dialog->signal.removeAll();
    State::purge();
}
