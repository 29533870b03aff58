#pragma once

#include "platform/display/DisplayObject.h"

#include <QList>
#include <QPointer>

class SwipeCircle;
class Tween;

// Instruction pages shown one at a time, centred across the screen, with a row of page dots
// under them. A tap released on the right half of the screen slides the next page in, on the
// left half the previous one; both wrap around. A tap during a slide finishes it at once.
//
// How a screen uses it: make the pages (clips already scaled by DisplayValues::scaleFactor, centred
// across their origin), then
//   auto *swiper = new Swiper; swiper->create_text(pages); swiper->setY(DisplayValues::stageHeight / 2);
//   addChild(swiper);
// and call swiper->cleanup() in purge. The swiper owns the pages once given. The dots sit
// max_height + SIZE + PAD below the swiper's origin (the middle of the screen): a page drawn
// around its own middle keeps them on screen, inside the safe band, up to about 400 design
// pixels tall. A tap counts where it is released, on the shown page or a dot.
class Swiper : public DisplayObject
{
    Q_OBJECT
public:
    static constexpr double SPEED = 0.5; // seconds per slide
    // Smallest dot radius and dot spacing in screen pixels: scaled down on a small screen
    // the dots (2 px at 800 x 480) are too small for a child to see or tap.
    static constexpr int MIN_SIZE = 6;
    static constexpr int MIN_PAD = 10;

    explicit Swiper(QGraphicsItem *parent = nullptr);
    ~Swiper() override;

    // Takes the pages and builds the swiper; call once.
    void create_text(const QList<DisplayObject *> &pages);
    void move_left();  // the next page
    void move_right(); // the previous page
    void cleanup();

    int current_num() const { return _current_num; }
    int prev_num() const { return _prev_num; }
    double max_height() const { return _max_height; }
    int SIZE() const { return _size; }
    int PAD() const { return _pad; }
    const QList<DisplayObject *> &pages() const { return m_pages; }
    const QList<SwipeCircle *> &dots() const { return m_dots; }
    bool isSliding() const;

private:
    void onRelease(QPointF scenePos);
    void slide(int step);
    void finishSlides();
    void markDots();
    static void showPage(DisplayObject *page, bool shown);

    QList<DisplayObject *> m_pages;
    QList<SwipeCircle *> m_dots;
    int _current_num = 0;
    int _prev_num = 0;
    double _max_height = 0;
    int _size = 0;
    int _pad = 0;
    QPointer<Tween> m_outTween;
    QPointer<Tween> m_inTween;
    QMetaObject::Connection m_release;
};
