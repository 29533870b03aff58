/*
 * Feeds response bodies to VideoFeed::parse() and compares the success flag, the videos and the
 * presence of an error text with a table of expectations. Some bodies give a list, possibly an
 * empty one, and the others fail as a whole. A failed body has to give no videos and an error, so
 * that a caller can tell a broken answer from a feed with nothing to show.
 */
#include "screens/online/VideoFeed.h"

#include <QtTest>

// The data table keeps its cells as QVariant, so the list type has to be known to the meta-type
// system.
Q_DECLARE_METATYPE(QList<VideoInfo>)

// The video feed as the list reads it.
class TestVideoFeed : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<VideoInfo>>("videos");

        QTest::newRow("in the feed's order, other fields ignored")
            << QByteArray(R"([{"id":7,"title":"B","thumbnail_large":"pics/b.jpg","embed_privacy":"anybody","url":"x"},{"id":"a1","title":"A","thumbnail_large":"pics/a.jpg"}])")
            << true << QList<VideoInfo>{{"pics/b.jpg", "B", "7"}, {"pics/a.jpg", "A", "a1"}};
        QTest::newRow("nowhere left out")
            << QByteArray(R"([{"id":1,"title":"One","embed_privacy":"nowhere"},{"id":2,"title":"Two","embed_privacy":"anybody"}])")
            << true << QList<VideoInfo>{{"", "Two", "2"}};
        QTest::newRow("all nowhere: an empty list") << QByteArray(R"([{"id":1,"embed_privacy":"nowhere"}])") << true
                                                    << QList<VideoInfo>{};
        QTest::newRow("empty array") << QByteArray("[]") << true << QList<VideoInfo>{};
        QTest::newRow("no picture, no title") << QByteArray(R"([{"id":3}])") << true << QList<VideoInfo>{{"", "", "3"}};
        // A missing id drops the entry without failing the feed, while a missing title or picture
        // in the row above only leaves an empty string.
        QTest::newRow("no id: nothing to play") << QByteArray(R"([{"title":"Lost"},{"id":4,"title":"Four"}])") << true
                                                << QList<VideoInfo>{{"", "Four", "4"}};
        // 123456789012 is past the 32-bit range, and as a double printed with six digits it would
        // read 1.23457e+11.
        QTest::newRow("a large id stays whole") << QByteArray(R"([{"id":123456789012,"title":"Big"}])") << true
                                                << QList<VideoInfo>{{"", "Big", "123456789012"}};
        // Numbers beyond qint64 are kept as number text rather than converted to one.
        QTest::newRow("an id beyond qint64") << QByteArray(R"([{"id":1e300,"title":"Far"}])") << true
                                             << QList<VideoInfo>{{"", "Far", "1.0000000000000001e+300"}};
        // The largest qint64 is 9223372036854775807, so this id is one too large and comes out as
        // text with 17 significant digits.
        QTest::newRow("an id of 2^63, just outside") << QByteArray(R"([{"id":9223372036854775808}])") << true
                                                     << QList<VideoInfo>{{"", "", "9.2233720368547758e+18"}};
        QTest::newRow("a negative id beyond qint64") << QByteArray(R"([{"id":-1e19}])") << true
                                                     << QList<VideoInfo>{{"", "", "-1e+19"}};
        QTest::newRow("a title number beyond qint64") << QByteArray(R"([{"id":5,"title":-1e20}])") << true
                                                      << QList<VideoInfo>{{"", "-1e+20", "5"}};
        QTest::newRow("an object, not an array") << QByteArray(R"({"id":1})") << false << QList<VideoInfo>{};
        // One wrong entry fails the whole body: the valid video before it is not handed out
        // either.
        QTest::newRow("an entry that is not an object") << QByteArray(R"([{"id":1,"title":"A"},"two"])") << false
                                                        << QList<VideoInfo>{};
        QTest::newRow("not JSON") << QByteArray("<html>Server error</html>") << false << QList<VideoInfo>{};
        QTest::newRow("empty body") << QByteArray() << false << QList<VideoInfo>{};
    }
    void parse()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QList<VideoInfo>, videos);
        const VideoFeed::Result result = VideoFeed::parse(body);
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.videos, videos);
        // The error text is empty exactly when parsing succeeded, so either one can be used to
        // detect a failure.
        QCOMPARE(result.error.isEmpty(), ok);
    }
};

QTEST_GUILESS_MAIN(TestVideoFeed)
#include "tst_videofeed.moc"
