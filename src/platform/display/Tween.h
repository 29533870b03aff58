#pragma once

#include <QByteArray>
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// Options of one tween. Without an easing the tween eases out quadratically.
struct TweenVars
{
    double delay = 0;                 // seconds before the tween starts
    QEasingCurve ease = QEasingCurve(QEasingCurve::OutQuad);
    std::function<void()> onComplete; // after the end values are set
    std::function<void()> onUpdate;   // after each step
    bool shortRotation = false;       // "rotation" and "rotationY" turn the shorter way round

    // Chainable setters: TweenVars().after(0.5).easing(QEasingCurve::OutBack).then(fn).
    TweenVars &after(double seconds) { delay = seconds; return *this; }
    TweenVars &easing(QEasingCurve curve) { ease = std::move(curve); return *this; }
    TweenVars &then(std::function<void()> fn) { onComplete = std::move(fn); return *this; }
    TweenVars &each(std::function<void()> fn) { onUpdate = std::move(fn); return *this; }
    TweenVars &shortest() { shortRotation = true; return *this; }
};

using TweenProps = std::vector<std::pair<QByteArray, double>>;

// Tweens numeric Qt properties of a target over a duration on the ticker's clock. Start values
// are read when the tween starts (after its delay). Tweens die with their target.
class Tween : public QObject
{
    Q_OBJECT
public:
    static QPointer<Tween> to(QObject *target, double seconds, TweenProps props, TweenVars vars = {});

    // Ends every tween of the target; with complete, each jumps to its end and completes.
    static void killTweensOf(const QObject *target, bool complete = false);
    static void killAll(bool complete = false);
    static bool isTweening(const QObject *target);
    static int activeCount();

    QObject *target() const { return m_target; }
    void kill();   // stops where it is, no completion
    void finish(); // jumps to the end values and completes

private:
    Tween(QObject *target, double seconds, TweenProps props, TweenVars vars);
    static void step();
    // Returns true when the tween has ended.
    bool update(qint64 now);
    void apply(double progress);
    void start();

    struct Channel
    {
        QByteArray name;
        double from = 0;
        double to = 0;
    };

    QPointer<QObject> m_target;
    std::vector<Channel> m_channels;
    TweenVars m_vars;
    qint64 m_startAt;
    qint64 m_durationMs;
    bool m_started = false;
    bool m_dead = false;
};
