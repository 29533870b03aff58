/*
 * Keeps a millisecond clock and a map of delayed calls keyed by id. The timer moves the clock
 * through stepTo(), a test through advance(); both run the due calls before the frame signal of
 * the same moment.
 */
#include "Ticker.h"

#include "CallbackGuard.h"

#include <QDateTime>

#include <cmath>
#include <vector>

Ticker &Ticker::instance()
{
    static Ticker *ticker = new Ticker;
    return *ticker;
}

Ticker::Ticker() : m_epochAtStart(QDateTime::currentMSecsSinceEpoch())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { stepTo(m_clock.elapsed(), true); });
}

qint64 Ticker::frameInterval() const
{
    // Rounded to whole milliseconds and at least 1: 60 frames a second give 17.
    return std::max<qint64>(1, std::llround(1000.0 / m_frameRate));
}

void Ticker::setFrameRate(double fps)
{
    if (fps <= 0)
        return;
    m_frameRate = fps;
    if (m_timer.isActive())
        m_timer.start(int(frameInterval()));
}

void Ticker::startRealTime()
{
    m_manual = false;
    m_clock.start();
    m_now = 0;
    m_timer.start(int(frameInterval()));
}

void Ticker::setManual()
{
    m_manual = true;
    m_timer.stop();
}

void Ticker::reset()
{
    m_calls.clear();
    m_now = 0;
    m_nextFrame = 0;
}

void Ticker::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    // From a fresh start at 60 frames a second, advance(40) ticks at 0, 17 and 34, then leaves the
    // clock at 40 and the next frame at 51.
    while (m_nextFrame <= target) {
        fireDueCalls(m_nextFrame);
        m_now = m_nextFrame;
        m_nextFrame += frameInterval();
        CallbackGuard::run("a frame tick", [this] { emit frame(); });
    }
    fireDueCalls(target);
    m_now = target;
}

void Ticker::stepTo(qint64 target, bool emitFrame)
{
    fireDueCalls(target);
    m_now = target;
    if (emitFrame)
        CallbackGuard::run("a frame tick", [this] { emit frame(); });
}

void Ticker::fireDueCalls(qint64 upTo)
{
    // Calls run in order of due time; a call may add or cancel others, so pick one at a time.
    for (;;) {
        auto next = m_calls.end();
        for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
            // The strict comparison lets the lowest id win among equal due times, so such calls
            // run in the order they were added.
            if (it->second.due <= upTo && (next == m_calls.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_calls.end())
            return;
        // Taken out of the map before it runs, so the callback may add or cancel calls freely, and
        // isPending() is already false for its own id.
        Call call = std::move(next->second);
        m_calls.erase(next);
        if (call.hadOwner && !call.owner)
            continue;
        // In manual mode a callback sees its own due time as now; the maximum keeps an overdue
        // call from turning the clock back.
        if (m_manual)
            m_now = std::max(m_now, call.due);
        CallbackGuard::run("a delayed call", call.fn);
    }
}

int Ticker::callLater(qint64 ms, QObject *owner, std::function<void()> fn)
{
    const int id = m_nextId++;
    m_calls.emplace(id, Call{m_now + std::max<qint64>(0, ms), owner, owner != nullptr, std::move(fn)});
    return id;
}

void Ticker::cancel(int id)
{
    m_calls.erase(id);
}

void Ticker::cancelOwnedBy(const QObject *owner)
{
    std::erase_if(m_calls, [owner](const auto &entry) {
        // Calls whose owner is already destroyed go too.
        return entry.second.hadOwner && (!entry.second.owner || entry.second.owner == owner);
    });
}
