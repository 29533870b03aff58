// Photos and messages for the programme: which mails they are, their marks, deleting one.
#include "MailQueue.h"
#include "ProgrammeStore.h"
#include "StoreFixture.h"
#include "UploadStore.h"

#include <QFile>
#include <QtTest>

using namespace bramble;
using Kind = ProgrammeStore::Kind;
using Mark = ProgrammeStore::Mark;
using Filter = ProgrammeStore::Filter;

namespace {
// Fills a database with outgoing mails and checks which of them ProgrammeStore presents as photos
// or messages. Mails go in through MailQueue and pictures through UploadStore, and ProgrammeStore
// reads them from the same database. It is given the address below and picks out the mails sent to
// it. Each test creates its own Programme, so ids, marks and pictures do not carry over from one
// test to the next.
const std::string show = "post@bramble.example";

// The file is read again on each call. If it cannot be opened, the result is an empty string and
// not an error at this point.
std::string jpeg()
{
    QFile f(QStringLiteral(BRAMBLE_SERVER_TEST_FIXTURES "/media/tiny.jpg"));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

// The order of the members matters. The base class provides db and folder first, and uploads must
// exist before store, which is constructed with it.
struct Programme : StoreFixture {
    UploadStore uploads{*db, folder.uploads()};
    MailQueue mail{*db, "bramble.example"};
    ProgrammeStore store{*db, uploads, show};

    // The defaults describe a mail without a picture but with the box ticked. Tests that check the
    // order of a list pass created themselves, so the order does not hang on how fast the mails
    // were queued.
    std::int64_t send(const std::string &to, const std::string &subject, const std::string &picture = {},
                      const std::string &glimmet = "true", std::int64_t created = 0)
    {
        OutgoingMail m;
        m.to = to;
        m.replyTo = "parent@example.org";
        m.subject = subject;
        m.body = "Our dog " + subject;
        m.attachment = picture;
        m.includeGlimmet = glimmet;
        m.created = created;
        return mail.enqueue(m);
    }
    // Only the subjects, in the order of the list, so one comparison checks both the selection and
    // the sorting.
    std::vector<std::string> subjects(Kind kind, Filter filter = Filter::All)
    {
        std::vector<std::string> out;
        for (const auto &item : store.list(kind, filter, 100))
            out.push_back(item.subject);
        return out;
    }
};
} // namespace

class TestProgramme : public QObject {
    Q_OBJECT
private slots:
    void whichMailsAreForTheProgramme()
    {
        Programme p;
        const std::string a = p.uploads.store(jpeg()), b = p.uploads.store(jpeg()), c = p.uploads.store(jpeg());
        p.send("friend@example.org", "friend's copy", a, "true", 100); // the friend's, not the show's
        // The capitals differ from the address given to the store, so this mail is found only if
        // the comparison ignores case.
        p.send("POST@Bramble.example", "Rex", b, "true", 200);         // the show's copy, box ticked
        // It is missing from both lists below: refused as a photo, it must not turn up as a
        // message either.
        p.send(show, "unticked", c, "false", 300);                    // no consent to the terms
        p.send(show, "Hello Bramble", {}, "yes", 400);                 // the message form
        p.send(show, "Hello again", {}, "yes", 500);
        p.send("friend@example.org", "a message to a friend", {}, "yes", 600);
        QCOMPARE(p.subjects(Kind::Photos), std::vector<std::string>{"Rex"});
        QCOMPARE(p.subjects(Kind::Messages), (std::vector<std::string>{"Hello again", "Hello Bramble"})); // newest first
        const auto listed = p.store.list(Kind::Photos, Filter::All, 10);
        QCOMPARE(listed[0].picture, b);
        QVERIFY(listed[0].replyTo.empty()); // lists never carry the address
        // open gives the sender's address, while find on the next line returns the same item
        // without it.
        QCOMPARE(p.store.open(Kind::Photos, listed[0].id)->replyTo, std::string("parent@example.org"));
        QVERIFY(p.store.find(Kind::Photos, listed[0].id)->replyTo.empty());
        // An item is only found as its own kind.
        QVERIFY(!p.store.open(Kind::Messages, listed[0].id));
        // One item starting from offset 1: of the two messages that leaves the older.
        QCOMPARE(p.store.list(Kind::Messages, Filter::All, 1, 1).size(), std::size_t(1)); // a page from an offset
    }

    void marksAndCounts()
    {
        Programme p;
        const auto one = p.send(show, "one", {}, "yes", 1), two = p.send(show, "two", {}, "yes", 2);
        const auto three = p.send(show, "three", {}, "yes", 3);
        QVERIFY(p.store.mark(Kind::Messages, one, Mark::OnAir, "sian"));
        QVERIFY(p.store.mark(Kind::Messages, two, Mark::OnAir, "sian"));
        QVERIFY(p.store.mark(Kind::Messages, two, Mark::NotForBroadcast, "huw")); // a new mark replaces the old
        // A refused mark must change nothing, which is why "three" still counts as unmarked below.
        QVERIFY(!p.store.mark(Kind::Photos, three, Mark::OnAir, "sian"));         // not a photo
        QVERIFY(!p.store.mark(Kind::Messages, 999, Mark::OnAir, "sian"));
        const auto c = p.store.counts(Kind::Messages);
        // Three messages in all: "three" unmarked, "one" on air, and "two" counted only under its
        // second mark.
        QCOMPARE((std::vector<std::int64_t>{c.all, c.unmarked, c.onAir, c.notForBroadcast}),
                 (std::vector<std::int64_t>{3, 1, 1, 1}));
        QCOMPARE(p.subjects(Kind::Messages, Filter::OnAir), std::vector<std::string>{"one"});
        QCOMPARE(p.subjects(Kind::Messages, Filter::NotForBroadcast), std::vector<std::string>{"two"});
        QCOMPARE(p.subjects(Kind::Messages, Filter::Unmarked), std::vector<std::string>{"three"});
        const auto two2 = p.store.find(Kind::Messages, two);
        QCOMPARE(two2->mark, Mark::NotForBroadcast);
        QCOMPARE(two2->markedBy, std::string("huw"));
        QVERIFY(two2->markedAt > 0);
        // Mark::None takes the mark away, so "two" joins "three" and the unmarked count rises from
        // 1 to 2.
        QVERIFY(p.store.mark(Kind::Messages, two, Mark::None, "huw"));
        QCOMPARE(p.store.find(Kind::Messages, two)->mark, Mark::None);
        QCOMPARE(p.store.counts(Kind::Messages).unmarked, 2);
    }

    void deletingTakesThePictureUnlessAnotherMailNamesIt()
    {
        Programme p;
        // The same bytes are stored twice under separate names, so deleting one picture must leave
        // the other alone.
        const std::string own = p.uploads.store(jpeg()), shared = p.uploads.store(jpeg());
        const auto a = p.send(show, "own picture", own);
        const auto b = p.send(show, "shared picture", shared);
        const auto queued = p.send("friend@example.org", "friend's mail", shared);
        QVERIFY(p.store.mark(Kind::Photos, a, Mark::OnAir, "sian"));
        // The wrong kind must delete nothing; the next line still finds the photo and removes it.
        QVERIFY(!p.store.remove(Kind::Messages, a)); // not a message
        QVERIFY(p.store.remove(Kind::Photos, a));
        QVERIFY(!p.store.find(Kind::Photos, a));
        // The file on disk and the store's knowledge of it are checked separately, since either
        // could outlive the other.
        QVERIFY(!QFile::exists(QString::fromStdString(p.uploads.pathOf(own).string())));
        QVERIFY(!p.uploads.exists(own));
        QCOMPARE(p.store.counts(Kind::Photos).onAir, 0); // the mark went with it
        // A second removal finds nothing and reports false.
        QVERIFY(!p.store.remove(Kind::Photos, a));
        // The friend's mail still names the other picture: it stays for them.
        QVERIFY(p.store.remove(Kind::Photos, b));
        // The show's mail is gone, but the queued one still names this picture, so it has to stay.
        QVERIFY(p.uploads.exists(shared));
        QVERIFY(p.mail.get(queued));
    }
};

QTEST_GUILESS_MAIN(TestProgramme)
#include "tst_server_programme.moc"
