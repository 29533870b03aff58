// The poll store's operations for the staff desk: the past polls with their final counts, and
// the checks a new poll must pass to work in the app.
#include "PollStore.h"
#include "StoreFixture.h"
#include "VoteWriter.h"

#include <QtTest>

using namespace bramble;
using Problem = PollStore::Problem;
// Exercises PollStore and VoteWriter directly on a fixture database, with no server in between.
// One test sets three polls in turn, votes between them and reads the past ones back. The other
// runs a table of Welsh and English texts through checkPoll and compares the problem and the form
// field it names. Problem is registered with Qt's type system because the table stores it as a
// column and QFETCH reads it back.
Q_DECLARE_METATYPE(Problem)

namespace {
// Takes the question first and then the three answers, in the order in which the counts are later
// reported.
PollText text(const char *q, const char *a1, const char *a2, const char *a3) { return {q, {a1, a2, a3}}; }
} // namespace

class TestPollStore : public QObject {
    Q_OBJECT
private slots:
    void historyHasThePastPollsWithTheirFinalCounts()
    {
        StoreFixture f;
        PollStore polls(*f.db);
        QVERIFY(polls.history().empty());
        VoteWriter votes(*f.db, 1000);
        // set returns the new poll's id and makes that poll the current one, so the votes below go
        // to it.
        const auto first = polls.set(text("C1?", "Ie", "Na", "Efallai"), text("Q1?", "Yes", "No", "Maybe"));
        // Two for "Ie", one for "Na" and nothing for "Yes" give the 2, 1, 0 expected for this poll
        // at the end.
        for (const char *label : {"Ie", "Ie", "Na", "Yes"}) // an English label counts nowhere
            votes.vote(label);
        QVERIFY(polls.history().empty()); // the current poll is not a past one
        const auto second = polls.set(text("C2?", "Un", "Dau", "Tri"), text("Q2?", "One", "Two", "Three"));
        // The same VoteWriter was created before any poll existed, so it has to follow each change
        // of poll and not hold on to earlier labels.
        votes.vote("Tri");
        const auto third = polls.set(text("C3?", "A", "B", "C"), text("Q3?", "A", "B", "C"));
        votes.vote("A");
        const auto past = polls.history();
        QCOMPARE(past.size(), std::size_t(2));
        QCOMPARE(past[0].poll.id, second); // newest first
        QCOMPARE(past[0].poll.en.question, std::string("Q2?"));
        QCOMPARE(past[0].counts, (std::array<std::int64_t, 3>{0, 0, 1}));
        QCOMPARE(past[1].poll.id, first);
        QCOMPARE(past[1].counts, (std::array<std::int64_t, 3>{2, 1, 0}));
        // The current poll is missing from the history, so its counts are read by id.
        QCOMPARE(polls.results(third), (std::array<std::int64_t, 3>{1, 0, 0}));
        QCOMPARE(polls.history(1).size(), std::size_t(1));
    }

    void checks_data()
    {
        QTest::addColumn<QStringList>("cy");
        QTest::addColumn<QStringList>("en");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("field");
        const QStringList en{"Q?", "Yes", "No", "Maybe"};
        QTest::newRow("fit") << QStringList{"C?", "Ie", "Na", "Efallai"} << en << Problem::None << "";
        // The field name joins the language and the position. Index 0 is the question, so the
        // empty text at index 2 is answer 2.
        QTest::newRow("empty Welsh answer") << QStringList{"C?", "Ie", "", "Efallai"} << en << Problem::Empty << "cy_answer2";
        QTest::newRow("empty English question") << QStringList{"C?", "Ie", "Na", "Efallai"} << QStringList{"", "Yes", "No", "Maybe"}
                                                << Problem::Empty << "en_question";
        // The later of the two equal answers is the one reported.
        QTest::newRow("repeated Welsh answer") << QStringList{"C?", "Ie", "Na", "Ie"} << en << Problem::WelshRepeated
                                               << "cy_answer3";
        QTest::newRow("repeated English answers are the app's business")
            << QStringList{"C?", "Ie", "Na", "Efallai"} << QStringList{"Q?", "Yes", "Yes", "Maybe"} << Problem::None << "";
        QTest::newRow("line break") << QStringList{"C?\nmwy", "Ie", "Na", "Efallai"} << en << Problem::NotText << "cy_question";
        QTest::newRow("too long") << QStringList{"C?", "Ie", "Na", QString(501, 'a')} << en << Problem::TooLong << "cy_answer3";
    }
    void checks()
    {
        QFETCH(QStringList, cy);
        QFETCH(QStringList, en);
        QFETCH(Problem, problem);
        QFETCH(QString, field);
        // Expects exactly four entries: the question, then the answers.
        auto make = [](const QStringList &l) {
            return PollText{l[0].toStdString(), {l[1].toStdString(), l[2].toStdString(), l[3].toStdString()}};
        };
        // checkPoll is called without a store object, so these rows need no database.
        const auto check = PollStore::checkPoll(make(cy), make(en));
        QCOMPARE(check.problem, problem);
        QCOMPARE(QString::fromStdString(check.field), field);
    }
};

QTEST_GUILESS_MAIN(TestPollStore)
#include "tst_server_poll_store.moc"
