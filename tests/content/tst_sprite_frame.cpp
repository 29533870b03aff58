/*
 * Feeds small JSON samples to SpriteFrame, checking the rectangle sourceRect() gives for a 1024 by
 * 512 sheet and the number of frames framesOf() finds. Each test slot takes its cases from the
 * _data slot beside it.
 */
#include "content/SpriteFrame.h"

#include <QJsonDocument>
#include <QtTest>

// Frame rectangles from damaged frame data: never negative, never larger than the sheet, and
// no undefined float-to-int conversion on the way (1e300 once went straight into an int).
class TestSpriteFrame : public QObject
{
    Q_OBJECT
private slots:
    void sourceRect_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("expected");
        // Position and size are both scaled: 100, 40, 64, 30 become 50, 20, 32, 15.
        QTest::newRow("ordinary, half size") << QByteArray(R"({"x":100,"y":40,"w":64,"h":30})") << 0.5 << QRect(50, 20, 32, 15);
        // Each number is limited on its own, so x may reach 1024 while the width is still 1024.
        // The height is one above the largest 32-bit int.
        QTest::newRow("huge numbers") << QByteArray(R"({"x":1e300,"y":1e300,"w":1e300,"h":2147483648})") << 1.0
                                      << QRect(1024, 512, 1024, 512);
        QTest::newRow("negative") << QByteArray(R"({"x":-5,"y":-1e300,"w":-3,"h":-1})") << 1.0 << QRect(0, 0, 0, 0);
        // The string "9" is not converted; it counts as 0.
        QTest::newRow("not numbers") << QByteArray(R"({"x":"9","y":null,"w":true,"h":[1]})") << 1.0 << QRect(0, 0, 0, 0);
        QTest::newRow("missing") << QByteArray(R"({})") << 1.0 << QRect(0, 0, 0, 0);
    }
    void sourceRect()
    {
        QFETCH(QByteArray, frame);
        QFETCH(double, scale);
        QFETCH(QRect, expected);
        const QJsonObject record{{QStringLiteral("frame"), QJsonDocument::fromJson(frame).object()}};
        QCOMPARE(SpriteFrame::sourceRect(record, scale, QSize(1024, 512)), expected);
    }

    void framesOf_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("count");
        QTest::newRow("frames") << QByteArray(R"({"frames":{"a":{},"b":{}}})") << true << 2;
        QTest::newRow("frames not an object") << QByteArray(R"({"frames":[1,2]})") << false << 0;
        QTest::newRow("not JSON") << QByteArray("\x89PNG") << false << 0;
    }
    void framesOf()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(int, count);
        // Starts as the opposite of the expected result, so the test fails if framesOf() leaves
        // the flag untouched.
        bool read = !ok;
        QCOMPARE(SpriteFrame::framesOf(json, &read).size(), count);
        QCOMPARE(read, ok);
    }
};

QTEST_MAIN(TestSpriteFrame)
#include "tst_sprite_frame.moc"
