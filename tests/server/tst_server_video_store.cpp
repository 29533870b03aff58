// The feed's videos as the staff desk changes them: added from their contents, moved, put in a
// new order, hidden and removed.
#include "StoreFixture.h"
#include "VideoStore.h"

#include <QFile>
#include <QtTest>

using namespace bramble;

namespace {
// Gives the whole file as bytes in a std::string, zero bytes included, the form in which add() is
// given contents.
std::string fixture(const char *name)
{
    QFile f(QStringLiteral(BRAMBLE_SERVER_TEST_FIXTURES "/media/") + name);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

// Every test builds its own Feed, so changes to order or privacy do not reach the next test. The
// base class is constructed before the members, which is why videos can be set up from db and
// folder.
struct Feed : StoreFixture {
    VideoStore videos{*db, folder.media()};
    std::vector<std::int64_t> ids;

    Feed()
    {
        // ids[0], ids[1] and ids[2] stay tied to "one", "two" and "three" however the tests
        // reorder the list.
        for (const char *title : {"one", "two", "three"})
            ids.push_back(videos.add(title, fixture("tiny.jpg"), "clip.webm", fixture("tiny.webm"), "anybody").id);
    }
    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (const auto &v : videos.list())
            out.push_back(v.title);
        return out;
    }
};
using Titles = std::vector<std::string>;
} // namespace

class TestVideoStore : public QObject {
    Q_OBJECT
private slots:
    void addFromContents()
    {
        Feed f;
        const auto v = f.videos.find(f.ids[0]);
        QVERIFY(v);
        QCOMPARE(v->mediaType, std::string("video/webm"));
        QVERIFY(v->media.ends_with(".webm"));
        // The length expected of the file stored for tiny.webm; a different fixture needs a
        // different number.
        QCOMPARE(QFile(QString::fromStdString((f.folder.media() / v->media).string())).size(), qint64(6364));
        using P = VideoStore::Problem;
        // Turns the exception into a value, so that each refusal fits in one QCOMPARE.
        auto refused = [&](const std::string &title, const std::string &thumb, const std::string &name,
                           const std::string &media) {
            try {
                f.videos.add(title, thumb, name, media, "anybody");
            } catch (const VideoStore::Refusal &r) {
                return r.problem;
            }
            return P::Privacy; // not refused: no test below expects this
        };
        QCOMPARE(refused("", fixture("tiny.jpg"), "a.webm", fixture("tiny.webm")), P::Title);
        // add() is given no name for the thumbnail, so only its bytes can show that it is a PNG.
        QCOMPARE(refused("x", fixture("tiny.png"), "a.webm", fixture("tiny.webm")), P::ThumbnailNotJpeg);
        // The bytes are a valid WebM here; the name alone causes the refusal.
        QCOMPARE(refused("x", fixture("tiny.jpg"), "a.avi", fixture("tiny.webm")), P::MediaType);
        // The name passes this time, and the empty contents are what is refused.
        QCOMPARE(refused("x", fixture("tiny.jpg"), "a.mp4", ""), P::MediaUnreadable);
        // None of the four refusals may leave a video behind.
        QCOMPARE(f.videos.list().size(), std::size_t(3));
    }

    void moveAndReorder()
    {
        Feed f;
        // -1 moves a video one place towards the front and +1 one place towards the end.
        QVERIFY(f.videos.move(f.ids[2], -1));
        QCOMPARE(f.titles(), (Titles{"one", "three", "two"}));
        QVERIFY(f.videos.move(f.ids[0], +1));
        QCOMPARE(f.titles(), (Titles{"three", "one", "two"}));
        QVERIFY(!f.videos.move(f.ids[2], -1)); // first already
        QVERIFY(!f.videos.move(f.ids[1], +1)); // last already
        QVERIFY(!f.videos.move(999, -1));

        // The list names the whole new order: "two", "one", "three".
        QVERIFY(f.videos.reorder({f.ids[1], f.ids[0], f.ids[2]}));
        QCOMPARE(f.titles(), (Titles{"two", "one", "three"}));
        // Anything but every video exactly once changes nothing.
        QVERIFY(!f.videos.reorder({f.ids[0], f.ids[1]}));
        // Three ids, the right number, but one is there twice and "three" is missing, so comparing
        // counts would not be enough.
        QVERIFY(!f.videos.reorder({f.ids[0], f.ids[0], f.ids[1]}));
        QVERIFY(!f.videos.reorder({f.ids[0], f.ids[1], f.ids[2], 999}));
        QCOMPARE(f.titles(), (Titles{"two", "one", "three"}));
        // A video added later goes at the end.
        f.videos.add("four", fixture("tiny.jpg"), "clip.webm", fixture("tiny.webm"), "anybody");
        QCOMPARE(f.titles().back(), std::string("four"));
    }

    void privacyAndRemoval()
    {
        Feed f;
        QVERIFY(f.videos.setPrivacy(f.ids[1], "nowhere"));
        QCOMPARE(f.videos.find(f.ids[1])->privacy, std::string("nowhere"));
        QVERIFY(!f.videos.setPrivacy(f.ids[1], "friends"));
        QVERIFY(!f.videos.setPrivacy(999, "anybody"));
        // Copied before the removal, because the file names are needed afterwards to check that
        // both files are gone.
        const auto v = *f.videos.find(f.ids[1]);
        QVERIFY(f.videos.remove(f.ids[1]));
        QVERIFY(!f.videos.remove(f.ids[1]));
        QCOMPARE(f.titles(), (Titles{"one", "three"}));
        QVERIFY(!QFile::exists(QString::fromStdString((f.folder.media() / v.thumbnail).string())));
        QVERIFY(!QFile::exists(QString::fromStdString((f.folder.media() / v.media).string())));
        QVERIFY(f.videos.move(f.ids[2], -1)); // the order closes the gap
        QCOMPARE(f.titles(), (Titles{"three", "one"}));
    }
};

QTEST_GUILESS_MAIN(TestVideoStore)
#include "tst_server_video_store.moc"
