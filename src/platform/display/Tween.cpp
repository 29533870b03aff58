/*
 * Moves numeric properties of objects over time, driven by a single step function hooked to the
 * ticker's frame signal. Each tween made by to() goes into one shared list, and a frame updates a
 * snapshot of that list. Ending a tween, whether by time, kill, finish or the loss of its target,
 * only marks it dead. The next step takes it off the list and deletes it later, so a callback can
 * end tweens while a loop is still walking over them.
 */
#include "Tween.h"

#include "platform/io/CallbackGuard.h"
#include "platform/io/Ticker.h"

#include <QVariant>
#include <cmath>

namespace {

std::vector<Tween *> &activeTweens()
{
    static std::vector<Tween *> tweens;
    return tweens;
}

// The step function is passed in because it is private to Tween and cannot be named here. The
// static flag keeps it to one connection, however many tweens are made.
void ensureHooked(void (*stepFn)())
{
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        QObject::connect(&Ticker::instance(), &Ticker::frame, &Ticker::instance(), stepFn);
    }
}

} // namespace

Tween::Tween(QObject *target, double seconds, TweenProps props, TweenVars vars)
    : m_target(target), m_vars(std::move(vars))
{
    const qint64 now = Ticker::instance().now();
    // Seconds become whole milliseconds on the ticker's clock, and a negative delay or duration
    // counts as 0: a delay of 0.25 starts 250 ms from now.
    m_startAt = now + std::llround(std::max(0.0, m_vars.delay) * 1000.0);
    m_durationMs = std::llround(std::max(0.0, seconds) * 1000.0);
    for (auto &[name, value] : props)
        m_channels.push_back({name, 0, value});
}

QPointer<Tween> Tween::to(QObject *target, double seconds, TweenProps props, TweenVars vars)
{
    auto *tween = new Tween(target, seconds, std::move(props), std::move(vars));
    ensureHooked(&Tween::step);
    activeTweens().push_back(tween);
    // A tween without delay takes its start values now, so a later set in the same frame
    // does not leak into it.
    if (tween->m_startAt <= Ticker::instance().now())
        tween->start();
    return tween;
}

void Tween::start()
{
    m_started = true;
    if (!m_target)
        return;
    for (auto &ch : m_channels) {
        ch.from = m_target->property(ch.name.constData()).toDouble();
        if (m_vars.shortRotation && (ch.name == "rotation" || ch.name == "rotationY")) {
            // fmod keeps the sign, so delta lies between -360 and 360 before it is folded to at
            // most half a turn. From 350 to 10 gives -340, then 20, so the tween ends at 370 and
            // not at 10.
            double delta = std::fmod(ch.to - ch.from, 360.0);
            if (delta > 180)
                delta -= 360;
            else if (delta < -180)
                delta += 360;
            ch.to = ch.from + delta;
        }
    }
}

void Tween::apply(double progress)
{
    if (!m_target)
        return;
    // The last step uses 1 without asking the curve, so the tween lands on its end values even
    // with a curve that does not finish at 1.
    const double eased = progress >= 1.0 ? 1.0 : m_vars.ease.valueForProgress(progress);
    for (const auto &ch : m_channels)
        m_target->setProperty(ch.name.constData(), ch.from + (ch.to - ch.from) * eased);
}

bool Tween::update(qint64 now)
{
    if (m_dead)
        return true;
    if (!m_target) {
        m_dead = true;
        return true;
    }
    if (now < m_startAt)
        return false;
    if (!m_started)
        start();
    // A duration of 0 counts as complete at once, which also avoids dividing by zero.
    const double progress = m_durationMs <= 0 ? 1.0 : double(now - m_startAt) / double(m_durationMs);
    apply(std::min(progress, 1.0));
    if (m_vars.onUpdate)
        CallbackGuard::run("a tween's update", m_vars.onUpdate);
    if (progress >= 1.0) {
        // Marked dead before the callback, so that a finish() from inside it returns early and
        // cannot complete the tween twice.
        m_dead = true;
        if (m_vars.onComplete)
            CallbackGuard::run("a tween's completion", m_vars.onComplete);
        return true;
    }
    return false;
}

void Tween::step()
{
    const qint64 now = Ticker::instance().now();
    // Callbacks may start or kill tweens: work on a snapshot, then sweep the dead.
    const std::vector<Tween *> snapshot = activeTweens();
    for (Tween *tween : snapshot) {
        // An earlier callback in this pass may have killed this one.
        if (!tween->m_dead)
            tween->update(now);
    }
    // Read afresh, as callbacks may have added tweens; those get their first update on the next
    // frame.
    auto &tweens = activeTweens();
    std::erase_if(tweens, [](Tween *tween) {
        if (tween->m_dead) {
            tween->deleteLater();
            return true;
        }
        return false;
    });
}

void Tween::kill()
{
    m_dead = true;
}

void Tween::finish()
{
    if (m_dead)
        return;
    // A tween still in its delay needs its start values first, as start() may also change the end
    // of a rotation.
    if (!m_started)
        start();
    apply(1.0);
    m_dead = true;
    if (m_vars.onComplete)
        CallbackGuard::run("a tween's completion", m_vars.onComplete);
}

void Tween::killTweensOf(const QObject *target, bool complete)
{
    const std::vector<Tween *> snapshot = activeTweens();
    for (Tween *tween : snapshot) {
        if (tween->m_dead || tween->m_target != target)
            continue;
        if (complete)
            tween->finish();
        else
            tween->kill();
    }
}

void Tween::killAll(bool complete)
{
    // Tweens begun by completion callbacks are not in the snapshot and keep running.
    const std::vector<Tween *> snapshot = activeTweens();
    for (Tween *tween : snapshot) {
        if (complete)
            tween->finish();
        else
            tween->kill();
    }
}

bool Tween::isTweening(const QObject *target)
{
    for (Tween *tween : activeTweens()) {
        if (!tween->m_dead && tween->m_target == target)
            return true;
    }
    return false;
}

int Tween::activeCount()
{
    int n = 0;
    // Dead tweens stay listed until the next step, so they are left out of the count.
    for (Tween *tween : activeTweens())
        n += tween->m_dead ? 0 : 1;
    return n;
}
