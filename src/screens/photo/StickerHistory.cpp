/*
 * Classifies a change of a sticker's transform from its matrix and keeps the newest changes in a
 * list that grows, folds and is undone at the same end.
 */
#include "StickerHistory.h"

#include <cmath>

namespace {

double rotationOf(const QTransform &t)
{
    return std::atan2(t.m12(), t.m11());
}

double scaleOf(const QTransform &t)
{
    return std::hypot(t.m11(), t.m12());
}

} // namespace

StickerHistory::Kind StickerHistory::kindOf(const QTransform &before, const QTransform &after)
{
    constexpr double EPSILON = 1e-9;
    // The rotation is compared first, so a change that both turns and scales counts as Turn.
    if (std::abs(rotationOf(after) - rotationOf(before)) > EPSILON)
        return Turn;
    if (std::abs(scaleOf(after) - scaleOf(before)) > EPSILON)
        return Scale;
    return Move;
}

void StickerHistory::record(Kind kind, const Sticker &before, qint64 at, bool stepwise)
{
    if (stepwise && !m_changes.isEmpty()) {
        Change &last = m_changes.last();
        if (last.stepwise && last.kind == kind && last.before.id == before.id && at - last.at <= MERGE_MS) {
            // Each fold moves the time on while the first `before` stays: steps at 0, 600 and 1200
            // ms make one change, and a step at 2000 ms starts another.
            last.at = at;
            return;
        }
    }
    m_changes.append(Change{kind, before, at, stepwise});
    while (m_changes.size() > LIMIT)
        m_changes.removeFirst();
}

std::optional<StickerHistory::Change> StickerHistory::undo()
{
    if (m_changes.isEmpty())
        return std::nullopt;
    return m_changes.takeLast();
}
