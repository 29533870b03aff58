#include "FilterButton.h"

#include "platform/display/DisplayObject.h"

#include <QGraphicsDropShadowEffect>

FilterButton::FilterButton(DisplayObject *skin, FilterList filter_norm, FilterList filter_down)
    : BasicButton(skin), _filter_norm(std::move(filter_norm)), _filter_down(std::move(filter_down))
{
    skin->setMouseChildren(false);
    // The base constructor's enable() ran before this class existed.
    enable();
    show(_filter_norm, false);
}

void FilterButton::enable()
{
    BasicButton::enable();
    if (skin())
        skin()->setStopsPointerPropagation(true);
}

void FilterButton::disable()
{
    BasicButton::disable();
    if (skin())
        skin()->setStopsPointerPropagation(false);
}

void FilterButton::onPointerOver() { show(_filter_down, true); }
void FilterButton::onPointerDown() { show(_filter_down, true); }
void FilterButton::onPointerUp() { show(_filter_norm, false); }
void FilterButton::onPointerOut() { show(_filter_norm, false); }

void FilterButton::show(const FilterList &filters, bool pressed)
{
    m_showsPressed = pressed;
    DisplayObject *node = skin();
    if (!node)
        return;
    // A Qt item carries one effect, so the skin keeps a single shadow effect of its own and
    // shows the list's first filter through it (no list in the app holds more than one).
    auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(node->graphicsEffect());
    if (filters.isEmpty()) {
        if (effect)
            effect->setEnabled(false);
        return;
    }
    if (!effect) {
        effect = new QGraphicsDropShadowEffect;
        node->setGraphicsEffect(effect); // the skin owns it
    }
    filters.first().applyTo(*effect);
    effect->setEnabled(true);
}
