#include "common/LibraryFixture.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/DisplayValues.h"
#include "core/ScreenClass.h"
#include "core/State.h"
#include "core/StateManager.h"
#include "platform/display/Fonts.h"
#include "ui/ParentalGate.h"
#include "ui/ParentalGateQuestion.h"

#include <QPointer>
#include <QtTest>
#include <algorithm>
#include <memory>

class GateOwnerScreen : public State
{
    Q_OBJECT
};

class GateOtherScreen : public State
{
    Q_OBJECT
};

namespace {

// A random source that plays back a script of numbers (each taken modulo the bound), then
// repeats it.
ParentalGateQuestion::Random scripted(QList<int> numbers)
{
    auto at = std::make_shared<qsizetype>(0);
    return [numbers, at](int bound) { return numbers.at((*at)++ % numbers.size()) % bound; };
}

QPointF centreOf(DisplayObject *node)
{
    return node->sceneTransform().mapRect(node->bounds()).center();
}

QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// The parental gate: the question it asks (words in both languages, never the same twice in
// a row) and the dialog a grown-up answers on a real stage.
class TestParentalGate : public QObject
{
    Q_OBJECT

    std::unique_ptr<StageFixture> m_fixture;
    DisplayObject *m_screen = nullptr;
    QStringList m_fired;

    Stage &stage() { return m_fixture->stage(); }

    ParentalGate *open()
    {
        auto *gate = new ParentalGate;
        gate->signal.add([this](const QString &result) { m_fired << result; });
        m_screen->addChild(gate);
        return gate;
    }

    // Taps the keys showing these digits, as a finger would.
    void tapDigits(ParentalGate *gate, const QList<int> &digits)
    {
        for (int digit : digits) {
            const int position = int(gate->question().keypad().indexOf(digit)) + 1;
            stage().click(centreOf(gate->key(position)));
        }
    }

    // Three digits that are not the answer.
    static QList<int> wrongFor(const ParentalGateQuestion &question)
    {
        QList<int> wrong = question.digits();
        std::reverse(wrong.begin(), wrong.end());
        return wrong;
    }

private slots:
    void initTestCase()
    {
        Fonts::registerEmbeddedFonts();
        QVERIFY(LibraryFixture::loadShipped());
    }

    void cleanupTestCase()
    {
        AssetLibraryManager::destroy();
        Lang::resetForTesting();
    }

    void init()
    {
        Lang::setLanguage(Lang::LANG_EN);
        DisplayValues::stageWidth = 1024;
        DisplayValues::stageHeight = 768;
        m_fixture = std::make_unique<StageFixture>(QSize(1024, 768));
        m_screen = new DisplayObject;
        stage().addChild(m_screen);
        m_fired.clear();
    }

    void cleanup()
    {
        delete m_screen;
        m_fixture.reset();
    }

    void numbersInWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("en") << Lang::LANG_EN
                            << QStringList{"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
        QTest::newRow("cy") << Lang::LANG_CY
                            << QStringList{"dim", "un", "dau", "tri", "pedwar", "pump", "chwech", "saith", "wyth", "naw"};
    }

    void numbersInWords()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, words);
        Lang::setLanguage(language);
        for (int digit = 0; digit <= 9; ++digit)
            QCOMPARE(ParentalGateQuestion::word(digit), words.at(digit));
    }

    void questionWording_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<int>>("digits");
        QTest::addColumn<QString>("question");
        QTest::newRow("en 7 2 5") << Lang::LANG_EN << QList<int>{7, 2, 5} << "Tap the numbers seven, two, five";
        QTest::newRow("en 0 9 4") << Lang::LANG_EN << QList<int>{0, 9, 4} << "Tap the numbers zero, nine, four";
        QTest::newRow("cy 7 2 5") << Lang::LANG_CY << QList<int>{7, 2, 5} << "Gwasga'r rhifau saith, dau, pump";
        QTest::newRow("cy 4 6 0") << Lang::LANG_CY << QList<int>{4, 6, 0} << "Gwasga'r rhifau pedwar, chwech, dim";
    }

    void questionWording()
    {
        QFETCH(QString, language);
        QFETCH(QList<int>, digits);
        QFETCH(QString, question);
        Lang::setLanguage(language);
        QCOMPARE(ParentalGateQuestion::wording(digits), question);
    }

    // A draw that comes out the same as the question before is drawn again; every question
    // has three different digits and a keypad of all ten.
    void neverTheSameQuestionTwiceInARow()
    {
        // A source that repeats every 12 numbers draws the same question every time (three
        // digits, then the keypad's nine swaps): the second question is drawn again.
        QList<int> script{7, 2, 4};
        for (int i = 0; i < 9; ++i)
            script << 0;
        ParentalGateQuestion repeating(scripted(script));
        QCOMPARE(repeating.digits(), (QList<int>{7, 2, 5}));
        repeating.next();
        QCOMPARE(repeating.digits(), (QList<int>{0, 1, 2}));

        ParentalGateQuestion question;
        const QList<int> allDigits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QSet<QList<int>> keypads;
        for (int i = 0; i < 2000; ++i) {
            const QList<int> before = question.digits();
            question.next();
            QVERIFY(question.digits() != before);
            QCOMPARE(question.digits().size(), ParentalGateQuestion::LENGTH);
            QCOMPARE(QSet<int>(question.digits().begin(), question.digits().end()).size(), ParentalGateQuestion::LENGTH);
            QCOMPARE(sorted(question.keypad()), allDigits);
            keypads.insert(question.keypad());
        }
        QVERIFY(keypads.size() > 1900); // a new order nearly every time (10! orders)
    }

    // The window covers the screen with the question and keypad in the current language.
    void showsTheQuestionOnAKeypad_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << Lang::LANG_EN;
        QTest::newRow("cy") << Lang::LANG_CY;
    }

    void showsTheQuestionOnAKeypad()
    {
        QFETCH(QString, language);
        Lang::setLanguage(language);
        ParentalGate *gate = open();
        Clip *window = gate->window();
        QCOMPARE(window->symbolName(), QStringLiteral("ParentalGateMC"));
        QVERIFY(window->sceneTransform().mapRect(window->bounds()).contains(QRectF(0, 0, 1024, 768)));
        QCOMPARE(window->textField("title_txt")->text(), Lang::text("gate_title"));
        QCOMPARE(window->textField("question_txt")->text(), gate->question().text());
        QCOMPARE(gate->closeButton()->textField("close_txt")->text(), Lang::text("gate_close"));
        QVERIFY(window->textField("message_txt")->text().isEmpty());
        for (int position = 1; position <= ParentalGate::KEYS; ++position)
            QCOMPARE(gate->key(position)->textField("key_txt")->text(),
                     QString::number(gate->question().keypad().at(position - 1)));
        // Touches anywhere land on the gate, not on what lies below it.
        for (QPointF at : {QPointF(5, 5), QPointF(512, 384), QPointF(1019, 763)}) {
            DisplayObject *target = stage().targetAt(at);
            QVERIFY(target && gate->isAncestorOf(target));
        }
    }

    // What a grown-up (or a child) taps, and what the gate answers: once, then it is gone.
    void answers_data()
    {
        QTest::addColumn<int>("wrongFirst");
        QTest::addColumn<bool>("thenRight");
        QTest::addColumn<bool>("thenClose");
        QTest::addColumn<QString>("fired");
        QTest::newRow("right at once") << 0 << true << false << "button_two";
        QTest::newRow("right after two wrong") << 2 << true << false << "button_two";
        QTest::newRow("three wrong") << 3 << false << false << "button_one";
        QTest::newRow("close") << 0 << false << true << "button_one";
        QTest::newRow("close after one wrong") << 1 << false << true << "button_one";
    }

    void answers()
    {
        QFETCH(int, wrongFirst);
        QFETCH(bool, thenRight);
        QFETCH(bool, thenClose);
        QFETCH(QString, fired);
        QPointer<ParentalGate> gate = open();
        for (int i = 0; i < wrongFirst && gate; ++i) {
            const QList<int> asked = gate->question().digits();
            const QList<int> keypad = gate->question().keypad();
            tapDigits(gate, wrongFor(gate->question()));
            if (i + 1 < ParentalGate::MAX_WRONG) {
                // A new question on a new keypad, the slots empty again, and a word why.
                QVERIFY(gate->question().digits() != asked);
                QVERIFY(gate->question().keypad() != keypad);
                QCOMPARE(gate->window()->textField("question_txt")->text(), gate->question().text());
                QCOMPARE(gate->window()->textField("message_txt")->text(), Lang::text("gate_wrong"));
                QCOMPARE(gate->window()->childClip("slot1")->currentFrame(), 1);
                QVERIFY(m_fired.isEmpty());
            }
        }
        if (thenRight) {
            // Two keys fill two slots and answer nothing yet.
            tapDigits(gate, gate->question().digits().mid(0, 2));
            QCOMPARE(gate->window()->childClip("slot2")->currentFrame(), 2);
            QVERIFY(m_fired.isEmpty());
            tapDigits(gate, gate->question().digits().mid(2));
        }
        if (thenClose)
            stage().click(centreOf(gate->closeButton()));
        QCOMPARE(m_fired, QStringList{fired});
        m_fixture->advance(100);
        QVERIFY(!gate);
    }

    // Taps after the answer reach nothing; the answer was given once.
    void answersOnce()
    {
        QPointer<ParentalGate> gate = open();
        Clip *close = gate->closeButton();
        Clip *key = gate->key(1);
        tapDigits(gate, gate->question().digits());
        close->deliverClick({});
        key->deliverClick({});
        QCOMPARE(m_fired, QStringList{ParentalGate::PASSED});
        m_fixture->advance(100);
        QVERIFY(!gate);
    }

    // ask() runs the owner's callback for the answer given.
    void askRunsTheCallbackForTheAnswer()
    {
        int passed = 0, closed = 0;
        ParentalGate *gate = ParentalGate::ask(m_screen, [&] { ++passed; }, [&] { ++closed; });
        QCOMPARE(gate->parentItem(), m_screen);
        tapDigits(gate, gate->question().digits());
        QCOMPARE(passed, 1);
        gate = ParentalGate::ask(m_screen, [&] { ++passed; }, [&] { ++closed; });
        stage().click(centreOf(gate->closeButton()));
        QCOMPARE(passed, 1);
        QCOMPARE(closed, 1);
        m_fixture->advance(100);
    }

    // The owner's screen is replaced while the gate is open: nothing fires, no listener stays.
    void screenReplacedFiresNothing()
    {
        StateManager::destroy();
        StateManager::init(&stage(), {ScreenClass::of<GateOwnerScreen>(), ScreenClass::of<GateOtherScreen>()});
        StateManager::state<GateOwnerScreen>();
        int answered = 0;
        ParentalGate *gate = ParentalGate::ask(StateManager::current(), [&] { ++answered; }, [&] { ++answered; });
        Clip *close = gate->closeButton();
        Clip *key = gate->key(1);
        StateManager::state<GateOtherScreen>();
        QVERIFY(gate->isPurged());
        QCOMPARE(gate->signal.count(), 0);
        close->deliverClick({});
        key->deliverClick({});
        QCOMPARE(answered, 0);
        m_fixture->advance(100);
        StateManager::destroy();
    }
};

QTEST_MAIN(TestParentalGate)
#include "tst_ParentalGate.moc"
