// The outbox as the staff desk reads it: counts by state, the failed mails, trying them again.
#include "MailQueue.h"
#include "StoreFixture.h"

#include <QtTest>

#include <ctime>

using namespace bramble;

class TestOutboxStore : public QObject {
    Q_OBJECT
private slots:
    void countsFailuresAndRetries()
    {
        StoreFixture f;
        MailQueue q(*f.db, "bramble.example");
        std::vector<std::int64_t> ids;
        for (int i = 0; i < 5; ++i) {
            OutgoingMail m;
            m.to = "friend@example.org";
            m.replyTo = "child@example.org";
            m.subject = "mail " + std::to_string(i);
            ids.push_back(q.enqueue(m));
        }
        q.markSent(ids[0], 100);
        q.markFailed(ids[1], 10, "Failure when receiving data from the peer");
        q.markFailed(ids[2], 1, "Login denied (relay replied 535)");
        q.markRetry(ids[3], 2, 9999999999, "Couldn't connect to server");
        auto c = q.counts();
        QCOMPARE((std::vector<std::int64_t>{c.queued, c.sent, c.failed}), (std::vector<std::int64_t>{2, 1, 2}));
        const auto failed = q.failed();
        QCOMPARE(failed.size(), std::size_t(2));
        QCOMPARE(failed[0].id, ids[2]); // newest first
        QCOMPARE(failed[0].lastError, std::string("Login denied (relay replied 535)"));

        QVERIFY(q.retry(ids[2]));
        QVERIFY(!q.retry(ids[2])); // queued now, not failed
        QVERIFY(!q.retry(ids[0])); // sent stays sent
        const auto again = q.get(ids[2]);
        QCOMPARE(again->status, std::string("queued"));
        QCOMPARE(again->attempts, 0);
        QVERIFY(again->lastError.empty());
        // Due at once: the sender takes it before the one waiting for its next attempt.
        const auto due = q.nextDue(std::time(nullptr));
        QVERIFY(due && (due->id == ids[2] || due->id == ids[4]));
        QCOMPARE(q.retryAllFailed(), 1);
        c = q.counts();
        QCOMPARE((std::vector<std::int64_t>{c.queued, c.sent, c.failed}), (std::vector<std::int64_t>{4, 1, 0}));
    }
};

QTEST_GUILESS_MAIN(TestOutboxStore)
#include "tst_server_outbox_store.moc"
