/*
 * Treats the pages as a ring with one page shown, and changes pages with two tweens on x, one for
 * the page going out and one for the page coming in. A release picks the direction; slide() then
 * moves the index, ends a slide still running, starts the new pair and has the dots redrawn.
 * create_text() has to come first, as it fills the pages and dots and connects the release.
 * cleanup() stops the tweens and the connection, and can run again from the destructor.
 */
#include "Swiper.h"

#include "SwipeCircle.h"
#include "core/DisplayValues.h"
#include "platform/display/Tween.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves of lengths as whole pixels.
int half(double length)
{
    return int(std::trunc(length / 2));
}

} // namespace

Swiper::Swiper(QGraphicsItem *parent) : DisplayObject(parent)
{
    _size = std::max(int(7 * DisplayValues::scaleFactor), MIN_SIZE);
    _pad = std::max(int(12 * DisplayValues::scaleFactor), MIN_PAD);
}

Swiper::~Swiper()
{
    cleanup();
}

void Swiper::create_text(const QList<DisplayObject *> &pages)
{
    m_pages = pages;
    for (DisplayObject *page : m_pages) {
        addChild(page);
        showPage(page, false);
        _max_height = std::max(_max_height, page->height());
    }

    const double width = DisplayValues::stageWidth;
    // The last dot has no gap after it: three pages with size 7 and pad 12 give 3 * 19 - 12 = 45,
    // so on a 1920 wide stage the first dot is at 960 - 22 = 938.
    const int total = (_size + _pad) * int(m_pages.size()) - _pad;
    const int first = half(width) - half(total);
    for (int i = 0; i < m_pages.size(); ++i) {
        auto *dot = new SwipeCircle(_size);
        dot->setPos((_size + _pad) * i + first, _max_height + _size + _pad);
        addChild(dot);
        m_dots.append(dot);
    }

    m_release = connect(this, &DisplayObject::released, this, &Swiper::onRelease);
    if (!m_pages.isEmpty()) {
        m_pages[0]->setX(half(width));
        showPage(m_pages[0], true);
    }
    markDots();
}

void Swiper::showPage(DisplayObject *page, bool shown)
{
    page->setVisible(shown);
    page->setMouseEnabled(shown);
    page->setMouseChildren(shown);
}

void Swiper::onRelease(QPointF scenePos)
{
    if (scenePos.x() < half(DisplayValues::stageWidth))
        move_right();
    else
        move_left();
}

void Swiper::move_left()
{
    slide(+1);
}

void Swiper::move_right()
{
    slide(-1);
}

bool Swiper::isSliding() const
{
    return std::any_of(m_pages.begin(), m_pages.end(), [](DisplayObject *page) { return Tween::isTweening(page); });
}

void Swiper::slide(int step)
{
    const int count = int(m_pages.size());
    if (count == 0)
        return;
    _prev_num = _current_num;
    // Adding count keeps the sum from going negative: back from page 0 of 3 gives (0 - 1 + 3) % 3
    // = 2.
    _current_num = (_current_num + step + count) % count;
    // Has to come before the new tweens: the page still sliding out may be the one coming in next,
    // and a late completion would hide it again.
    finishSlides();
    if (_current_num == _prev_num)
        return;

    const double width = DisplayValues::stageWidth;
    DisplayObject *outgoing = m_pages[_prev_num];
    DisplayObject *incoming = m_pages[_current_num];
    // Forwards the old page leaves to the left and the new one comes from the right.
    const double outTo = step > 0 ? -width - half(outgoing->width()) : width + half(outgoing->width());
    const double inFrom = step > 0 ? width + half(incoming->width()) : -width - half(incoming->width());
    m_outTween = Tween::to(outgoing, SPEED, {{"x", outTo}}, TweenVars().then([outgoing] { showPage(outgoing, false); }));
    incoming->setX(inFrom);
    showPage(incoming, true);
    m_inTween = Tween::to(incoming, SPEED, {{"x", double(half(width))}});
    markDots();
}

void Swiper::finishSlides()
{
    // The pages jump to their end places; the outgoing one is hidden by its completion.
    if (QPointer<Tween> tween = m_outTween)
        tween->finish();
    if (QPointer<Tween> tween = m_inTween)
        tween->finish();
    m_outTween = nullptr;
    m_inTween = nullptr;
}

void Swiper::markDots()
{
    if (m_dots.isEmpty())
        return;
    // Only the shown page's dot is full (the one shown before is emptied).
    for (int i = 0; i < m_dots.size(); ++i) {
        if (i == _current_num)
            m_dots[i]->full_circle();
        else
            m_dots[i]->emtpy_circle();
    }
}

void Swiper::cleanup()
{
    Tween::killTweensOf(this);
    for (DisplayObject *page : m_pages)
        Tween::killTweensOf(page);
    m_outTween = nullptr;
    m_inTween = nullptr;
    disconnect(m_release);
    m_release = {};
}
