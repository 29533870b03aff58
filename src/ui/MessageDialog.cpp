#include "MessageDialog.h"

#include "Layout.h"
#include "core/DisplayValues.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"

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

void MessageDialog::showWindow()
{
    fillArea(m_window, QRectF(0, 0, _stageWidth, _stageHeight));
    addChild(m_window);
}

void MessageDialog::choose(const QString &result)
{
    if (!m_confirm && !m_back)
        return;
    stopListening();
    signal.dispatch(result);
    afterChoice();
}
