/*
 * Checks how a Poll turns two XML documents into texts, counts and bar positions, with no screen
 * or network. The question is read first, because the entries are counted by comparing them with
 * its Welsh labels. The user's own vote is then added by submit, and barPosition works from the
 * counts as they stand after it. Most tests go through pollWith, which parses the XML itself,
 * while the reply body tests hand raw bytes to the Poll.
 */
#include "platform/io/XmlLoader.h"
#include "screens/online/Poll.h"

#include <QtTest>

namespace {

// The order of the Fields carries the meaning: the first is passed over, the second is read as
// Welsh and the third as English.
const char *const QUESTION =
    "<Fields><Field><Title>Entry Id</Title></Field>"
    "<Field><Title>Pa gi?</Title><Choices><Choice><Label>Un</Label></Choice><Choice><Label>Dau</Label></Choice>"
    "<Choice><Label>Tri</Label></Choice></Choices></Field>"
    "<Field><Title>Which dog?</Title><Choices><Choice><Label>One</Label></Choice><Choice><Label>Two</Label></Choice>"
    "<Choice><Label>Three</Label></Choice></Choices></Field></Fields>";

// Builds one Entry for each label, or an empty Entries element for an empty list. Labels go in as
// they are, so they must not contain characters that XML reserves.
QByteArray answers(const QStringList &labels)
{
    QByteArray xml = "<Entries>";
    for (const QString &label : labels)
        xml += "<Entry><Field1>" + label.toUtf8() + "</Field1></Entry>";
    return xml + "</Entries>";
}

// Uses the parse results directly, so both arguments must be well-formed XML. Bodies that are not
// XML belong in readsReplyBodies.
Poll pollWith(const char *question, const QByteArray &answersXml)
{
    Poll poll;
    poll.readQuestion(*XmlLoader::parse(question));
    poll.countAnswers(*XmlLoader::parse(answersXml));
    return poll;
}

} // namespace

// The poll's rules without a screen: reading both documents, counting by the Welsh labels, the
// user's own answer and where each bar ends.
class TestPollCounts : public QObject
{
    Q_OBJECT
private slots:
    void readsBothLanguages()
    {
        const Poll poll = pollWith(QUESTION, "<Entries/>");
        // The flag picks the language, true for English, and answers are numbered from 0, so
        // answer 1 is the second Choice.
        QCOMPARE(poll.question(false), QStringLiteral("Pa gi?"));
        QCOMPARE(poll.question(true), QStringLiteral("Which dog?"));
        QCOMPARE(poll.answer(1, false), QStringLiteral("Dau"));
        QCOMPARE(poll.answer(2, true), QStringLiteral("Three"));
    }

    void missingElementsReadEmpty()
    {
        // Only two Fields, the Welsh one without its third Choice.
        const Poll poll = pollWith("<Fields><Field/><Field><Title>Q</Title><Choices><Choice><Label>A</Label></Choice>"
                                   "<Choice/></Choices></Field></Fields>",
                                   "<Entries/>");
        QCOMPARE(poll.question(false), QStringLiteral("Q"));
        QCOMPARE(poll.answer(0, false), QStringLiteral("A"));
        // Two kinds of gap read the same: answer 1 has a Choice without a Label, and answer 2 has
        // no Choice at all.
        QVERIFY(poll.answer(1, false).isEmpty() && poll.answer(2, false).isEmpty());
        QVERIFY(poll.question(true).isEmpty() && poll.answer(0, true).isEmpty());
    }

    void counts_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QList<int>>("counts"); // after the user's own answer
        QTest::addColumn<QList<double>>("bars"); // bar positions for a width of 300
        const QString q = QString::fromLatin1(QUESTION);
        // The user's own vote is already in the counts, so the total is 1 here and the bar gets
        // the whole width, 1/1 of 300.
        QTest::newRow("empty answers, answer 2 chosen") << q << QStringList() << 1 << QList<int>{0, 1, 0}
                                                        << QList<double>{0, 300, 0};
        // Two "Un" and the user's own vote make 3 of 4, so the first bar ends at 300 * 3/4 = 225
        // and the third at 300 * 1/4 = 75.
        QTest::newRow("shares") << q << QStringList{"Un", "Un", "Tri"} << 0 << QList<int>{3, 0, 1}
                                << QList<double>{225, 0, 75};
        // "One" and "Two" are dropped from the total too: "Dau" and the user's own vote leave 2,
        // hence 150 each.
        QTest::newRow("English wording is not counted") << q << QStringList{"One", "Two", "Dau"} << 2
                                                        << QList<int>{0, 1, 1} << QList<double>{0, 150, 150};
        // Labels are matched exactly, so a small first letter or a space at the end is enough to
        // leave an entry out.
        QTest::newRow("unknown and near labels are not counted") << q << QStringList{"un", "Un ", "Pedwar"} << 0
                                                                 << QList<int>{1, 0, 0} << QList<double>{300, 0, 0};
        const QString twins = q;
        // Answers 2 and 3 now share the label "Dau". Both entries go to answer 2 alone and are not
        // counted twice, so the total with the user's own vote is 3 and the bars are 100 and 200.
        QTest::newRow("equal Welsh labels count for the lower answer")
            << QString(twins).replace(QStringLiteral("<Label>Tri</Label>"), QStringLiteral("<Label>Dau</Label>"))
            << QStringList{"Dau", "Dau"} << 0 << QList<int>{1, 2, 0} << QList<double>{100, 200, 0};
    }
    void counts()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, entries);
        QFETCH(int, chosen);
        QFETCH(QList<int>, counts);
        QFETCH(QList<double>, bars);
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid throughout pollWith.
        Poll poll = pollWith(question.toUtf8().constData(), answers(entries));
        // Has to come before the loop, because submit adds the vote that the expected counts
        // include. It returns the Welsh label of the chosen answer.
        QCOMPARE(poll.submit(chosen), poll.welshAnswers[size_t(chosen)]);
        QCOMPARE(poll.submittedAnswer, poll.welshAnswers[size_t(chosen)]);
        for (int i = 0; i < Poll::ANSWERS; ++i) {
            QCOMPARE(poll.counts[size_t(i)], counts[i]);
            QCOMPARE(poll.barPosition(i, 300), bars[i]);
        }
    }

    // The reply bodies as the screen hands them over: a body that is not XML reads as a
    // document without the expected elements.
    void readsReplyBodies_data()
    {
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<QByteArray>("answersBody");
        QTest::addColumn<QString>("welshQuestion");
        QTest::addColumn<QList<int>>("counts");
        const QByteArray q(QUESTION);
        // Nothing is submitted in this test, so the counts come from the entries alone: "Dau"
        // twice and "Tri" once.
        QTest::newRow("both documents") << q << answers({"Dau", "Tri", "Dau"}) << "Pa gi?" << QList<int>{0, 2, 1};
        QTest::newRow("answers not XML: none counted") << q << QByteArray("<html>Bad gateway") << "Pa gi?"
                                                       << QList<int>{0, 0, 0};
        // Without a question there are no labels to match, so even a good answers document counts
        // nothing.
        QTest::newRow("question not XML: empty texts") << QByteArray("Service unavailable") << answers({"Un"}) << ""
                                                       << QList<int>{0, 0, 0};
        QTest::newRow("empty bodies") << QByteArray() << QByteArray() << "" << QList<int>{0, 0, 0};
    }
    void readsReplyBodies()
    {
        QFETCH(QByteArray, question);
        QFETCH(QByteArray, answersBody);
        QFETCH(QString, welshQuestion);
        QFETCH(QList<int>, counts);
        Poll poll;
        poll.readQuestion(question);
        poll.countAnswers(answersBody);
        QCOMPARE(poll.question(false), welshQuestion);
        for (int i = 0; i < Poll::ANSWERS; ++i)
            QCOMPARE(poll.counts[size_t(i)], counts[i]);
    }

    void chosenAnswer_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("third");
        QTest::addColumn<int>("chosen");
        QTest::newRow("first") << true << false << false << 0;
        QTest::newRow("second") << false << true << false << 1;
        QTest::newRow("third") << false << false << true << 2;
        // The third answer is what remains when neither of the first two is selected. The result
        // cannot tell "third" from "none", so a caller has to know beforehand that something was
        // chosen.
        QTest::newRow("none selected reads as the third") << false << false << false << 2;
        QTest::newRow("the first selected wins") << false << true << true << 1;
    }
    void chosenAnswer()
    {
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(bool, third);
        QFETCH(int, chosen);
        QCOMPARE(Poll::chosenAnswer({first, second, third}), chosen);
    }
};

QTEST_GUILESS_MAIN(TestPollCounts)
#include "tst_poll_counts.moc"
