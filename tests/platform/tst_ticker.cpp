#include "platform/io/Ticker.h"

#include <QtTest>

class TestTicker : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Ticker::instance().setManual();
        Ticker::instance().reset();
        Ticker::instance().setFrameRate(24);
    }

    void delayedCallFiresOnceAtItsTime()
    {
        QObject owner;
        QList<qint64> firedAt;
        Ticker::instance().callLater(3000, &owner, [&] { firedAt << Ticker::instance().now(); });
        Ticker::instance().advance(2999);
        QVERIFY(firedAt.isEmpty());
        Ticker::instance().advance(1);
        QCOMPARE(firedAt, QList<qint64>({3000}));
        Ticker::instance().advance(5000);
        QCOMPARE(firedAt.size(), 1);
    }

    void callsRunInTimeOrderAndMayChain()
    {
        QObject owner;
        QStringList order;
        Ticker &ticker = Ticker::instance();
        ticker.callLater(200, &owner, [&] {
            order << "b";
            ticker.callLater(50, &owner, [&] { order << "c"; });
        });
        ticker.callLater(100, &owner, [&] { order << "a"; });
        ticker.callLater(300, &owner, [&] { order << "d"; });
        ticker.advance(1000);
        QCOMPARE(order, QStringList({"a", "b", "c", "d"}));
    }

    void callDiesWithOwnerOrCancel()
    {
        int fired = 0;
        auto *owner = new QObject;
        Ticker::instance().callLater(100, owner, [&] { ++fired; });
        const int id = Ticker::instance().callLater(100, nullptr, [&] { ++fired; });
        delete owner;
        Ticker::instance().cancel(id);
        Ticker::instance().advance(500);
        QCOMPARE(fired, 0);
    }

    void cancelOwnedByLeavesOthers()
    {
        QObject a, b;
        int fired = 0;
        Ticker::instance().callLater(10, &a, [&] { fired += 1; });
        Ticker::instance().callLater(10, &b, [&] { fired += 10; });
        Ticker::instance().cancelOwnedBy(&a);
        Ticker::instance().advance(20);
        QCOMPARE(fired, 10);
    }

    void framesFollowTheFrameRate()
    {
        int frames = 0;
        QObject context;
        connect(&Ticker::instance(), &Ticker::frame, &context, [&] { ++frames; });
        Ticker::instance().advance(1000); // frame 0 plus one every 42 ms
        QCOMPARE(frames, 24);
        Ticker::instance().setFrameRate(60);
        frames = 0;
        Ticker::instance().advance(1000);
        QVERIFY(frames >= 59 && frames <= 60);
    }
};

QTEST_GUILESS_MAIN(TestTicker)
#include "tst_ticker.moc"
