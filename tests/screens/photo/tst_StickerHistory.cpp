/*
 * Checks the sticker undo history on plain values, with no screen or stage. One test classifies
 * the difference between two transforms; the others record changes into a fresh history and read
 * back its size and the states it would restore. Times are passed in as numbers, so folding is
 * tested without waiting.
 */
#include "screens/photo/StickerHistory.h"

#include <QtTest>

namespace {

// The x offset serves as a tag: it shows which recorded state a change holds.
StickerHistory::Sticker sticker(int id, double x = 0)
{
    return {id, 1, QTransform::fromTranslate(x, 0), 0};
}

} // namespace

class TestStickerHistory : public QObject
{
    Q_OBJECT
private slots:
    void kindOfAChange_data()
    {
        QTest::addColumn<QTransform>("after");
        QTest::addColumn<int>("kind");
        QTest::newRow("moved") << QTransform::fromTranslate(40, -3) << int(StickerHistory::Move);
        QTest::newRow("scaled") << QTransform::fromScale(1.5, 1.5) << int(StickerHistory::Scale);
        QTest::newRow("turned") << QTransform().rotate(10) << int(StickerHistory::Turn);
        // A turn outranks a scale when one change holds both.
        QTest::newRow("turned and scaled") << QTransform().rotate(10).scale(2, 2) << int(StickerHistory::Turn);
    }
    void kindOfAChange()
    {
        QFETCH(QTransform, after);
        QFETCH(int, kind);
        QCOMPARE(int(StickerHistory::kindOf(QTransform(), after)), kind);
    }

    // The last 20 changes, newest first; older ones are gone.
    void keepsTheLastTwenty()
    {
        StickerHistory history;
        QVERIFY(!history.undo());
        for (int i = 1; i <= 25; ++i)
            history.record(StickerHistory::Move, sticker(1, i));
        QCOMPARE(history.size(), StickerHistory::LIMIT);
        // With 25 recorded and 20 kept, offsets 25 down to 6 come back and 1 to 5 have been
        // dropped.
        for (int i = 25; i >= 6; --i) {
            const auto change = history.undo();
            QVERIFY(change);
            QCOMPARE(change->before.transform, QTransform::fromTranslate(i, 0));
        }
        QVERIFY(!history.canUndo());
    }

    // Steps of one wheel turn or gesture fold into one change; a pause, another kind, another
    // sticker or a plain change in between keep them apart.
    void stepsFoldIntoOneChange()
    {
        StickerHistory history;
        history.record(StickerHistory::Scale, sticker(1, 1), 1000, true);
        history.record(StickerHistory::Scale, sticker(1, 2), 1000 + StickerHistory::MERGE_MS, true);
        // The gap counts from the latest step, not the first: this is 100 after the second but
        // MERGE_MS + 100 after the first.
        history.record(StickerHistory::Scale, sticker(1, 3), 1100 + StickerHistory::MERGE_MS, true);
        QCOMPARE(history.size(), 1);
        // The folded change keeps the earliest state, so one undo reverts the whole gesture.
        QCOMPARE(history.changes().first().before.transform, QTransform::fromTranslate(1, 0));
        // The gap here is MERGE_MS + 1, just too long; a gap of exactly MERGE_MS still folded
        // above.
        history.record(StickerHistory::Scale, sticker(1, 4), 1101 + 2 * StickerHistory::MERGE_MS, true); // a pause
        history.record(StickerHistory::Turn, sticker(1, 5), 1102 + 2 * StickerHistory::MERGE_MS, true);  // another kind
        history.record(StickerHistory::Turn, sticker(2, 6), 1103 + 2 * StickerHistory::MERGE_MS, true);  // another sticker
        history.record(StickerHistory::Move, sticker(2, 7), 1104 + 2 * StickerHistory::MERGE_MS);
        history.record(StickerHistory::Move, sticker(2, 8), 1105 + 2 * StickerHistory::MERGE_MS);         // plain ones never fold
        QCOMPARE(history.size(), 6);
    }
};

QTEST_APPLESS_MAIN(TestStickerHistory)
#include "tst_StickerHistory.moc"
