#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>

// The one clock of the app: frame ticks at the display's frame rate, delayed calls and the
// millisecond clock. The app drives it in real time from a QTimer; tests switch it to manual
// and advance it by hand, so timed behaviour runs fast and deterministically.
class Ticker : public QObject
{
    Q_OBJECT
public:
    static Ticker &instance();

    // Milliseconds since the ticker started (or since the last reset in manual mode).
    qint64 now() const { return m_now; }
    double seconds() const { return m_now / 1000.0; }
    // Milliseconds since 1 January 1970 UTC: the calendar time read once when the ticker was
    // made, moved on by the ticker's own clock (so tests that advance by hand control it too).
    qint64 epochMs() const { return m_epochAtStart + m_now; }

    double frameRate() const { return m_frameRate; }
    void setFrameRate(double fps);

    // Real time: a QTimer at the frame interval moves the clock from a monotonic timer.
    void startRealTime();
    // Manual: the clock moves only by advance(); frames fall on whole frame intervals.
    void setManual();
    bool isManual() const { return m_manual; }
    // Moves the clock forward, firing delayed calls and frame ticks in time order.
    void advance(qint64 ms);
    // Manual mode: back to time 0 with no pending calls (for a fresh test).
    void reset();

    // Calls fn once, ms milliseconds from now, unless cancelled or owner is destroyed first.
    int callLater(qint64 ms, QObject *owner, std::function<void()> fn);
    void cancel(int id);
    void cancelOwnedBy(const QObject *owner);
    bool isPending(int id) const { return m_calls.count(id) > 0; }

signals:
    void frame();

private:
    Ticker();
    void stepTo(qint64 target, bool emitFrame);
    void fireDueCalls(qint64 upTo);
    qint64 frameInterval() const;

    struct Call
    {
        qint64 due;
        QPointer<QObject> owner;
        bool hadOwner;
        std::function<void()> fn;
    };

    qint64 m_epochAtStart = 0;
    std::map<int, Call> m_calls;
    int m_nextId = 1;
    qint64 m_now = 0;
    qint64 m_nextFrame = 0;
    double m_frameRate = 60;
    bool m_manual = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
