/*
 * Runs the window that the dialogs share. A subclass calls takeWindow() first, since setting the
 * text, listening and showing all work on the clip it stores. A press on a hooked button goes to
 * choose(), which unhooks both buttons, dispatches the result and then calls afterChoice().
 */
#include "MessageDialog.h"

#include "Layout.h"
#include "core/DisplayValues.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/TextField.h"

MessageDialog::MessageDialog(QGraphicsItem *parent) : State(parent)
{
    _stageWidth = DisplayValues::stageWidth;
    _stageHeight = DisplayValues::stageHeight;
}

Clip *MessageDialog::takeWindow(const QString &symbol)
{
    m_window = AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol);
    m_window->setName(symbol);
    return m_window;
}

void MessageDialog::listen(bool backToo)
{
    // A repeated call replaces the old connections, so one press cannot run choose() twice.
    stopListening();
    m_confirm = connect(m_window->button(QStringLiteral("confirm_btn")), &DisplayObject::pressed, this,
                        [this] { choose(BUTTON_TWO); });
    if (backToo)
        m_back = connect(m_window->button(QStringLiteral("back_btn")), &DisplayObject::pressed, this,
                         [this] { choose(BUTTON_ONE); });
}

void MessageDialog::stopListening()
{
    disconnect(m_confirm);
    disconnect(m_back);
    m_confirm = {};
    m_back = {};
}

void MessageDialog::setMessageText(const QString &text, bool html)
{
    TextField *field = m_window->textField(QStringLiteral("message_txt"));
    field->setElides(false);
    if (html)
        field->setHtmlText(text);
    else
        field->setText(text);
    if (!field->overflows())
        return;
    Clip *confirm = m_window->button(QStringLiteral("confirm_btn"));
    Clip *back = m_window->button(QStringLiteral("back_btn"));
    auto top = [this](Clip *button) { return m_window->mapRectFromItem(button, button->bounds()).top(); };
    auto boxBottom = [this, field] { return m_window->mapRectFromItem(field, field->box()).bottom(); };
    // The art's gap between the message and the buttons is kept.
    const double buttons = std::min(top(confirm), top(back));
    // Measured before the box grows, and never negative, so buttons that overlap the box in the
    // art end up touching its lower edge when moved.
    const double gap = std::max(0.0, buttons - boxBottom());
    field->growToText();
    // With the buttons at 300 and the box ending at 280, the gap is 20; a box grown to 330 gives a
    // shift of 50 and buttons at 350.
    const double shift = boxBottom() + gap - buttons;
    if (shift > 0) {
        confirm->setY(confirm->y() + shift);
        back->setY(back->y() + shift);
    }
}

void MessageDialog::showWindow()
{
    fillArea(m_window, QRectF(0, 0, _stageWidth, _stageHeight));
    addChild(m_window);
}

void MessageDialog::choose(const QString &result)
{
    // Cleared connection handles test as false, so a choice arriving after stopListening() is
    // ignored.
    if (!m_confirm && !m_back)
        return;
    stopListening();
    signal.dispatch(result);
    afterChoice();
}
