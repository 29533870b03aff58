#pragma once

#include <QList>
#include <QTransform>
#include <optional>

// The sticker editor's undo list: the last LIMIT changes to the stickers, newest last, each
// holding what is needed to step back: the sticker (by the editor's id for it), its kind, its
// transform and its place among the stickers before the change. Plain data, no display.
class StickerHistory
{
public:
    static constexpr int LIMIT = 20;
    // Steps of one wheel turn or two-finger gesture closer than this fold into one change.
    static constexpr qint64 MERGE_MS = 700;

    enum Kind { Add, Move, Turn, Scale, Delete };

    struct Sticker
    {
        int id = 0;
        int frame = 0;
        QTransform transform; // position included
        int depth = 0;        // index among the stickers, 0 at the bottom
    };

    struct Change
    {
        Kind kind = Add;
        Sticker before; // for Add: the sticker as it was made
        qint64 at = 0;
        bool stepwise = false;
    };

    // What a change of transform was: Move when only the position changed, Turn when the
    // rotation did, Scale otherwise.
    static Kind kindOf(const QTransform &before, const QTransform &after);

    // Adds a change; the oldest goes once there are more than LIMIT. A stepwise change of the
    // same kind to the same sticker within MERGE_MS of the last stepwise one extends it (its
    // earlier `before` stays).
    void record(Kind kind, const Sticker &before, qint64 at = 0, bool stepwise = false);
    // Takes the newest change off the list, if any.
    std::optional<Change> undo();
    void clear() { m_changes.clear(); }

    bool canUndo() const { return !m_changes.isEmpty(); }
    int size() const { return int(m_changes.size()); }
    const QList<Change> &changes() const { return m_changes; }

private:
    QList<Change> m_changes;
};
