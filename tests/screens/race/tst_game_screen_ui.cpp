/*
 * Builds the race overlay on a small fake stage and checks where its parts land, how its two
 * numbers read and when it has a paw. A symbol library of plain rectangles is loaded once, and the
 * shared Global values are reset before every test row. Each test then starts a layer whose
 * factory creates the overlay and lets the stage advance before reading anything from it.
 * Global::mic has to be set before that start, because its presence decides whether the overlay
 * gets a paw.
 */
#include "screens/Global.h"
#include "common/LibraryFixture.h"
#include "common/StageFixture.h"
#include "platform/gl/Gpu2DImage.h"
#include "platform/gl/Gpu2DLayer.h"
#include "platform/gl/Gpu2DText.h"
#include "platform/device/Microphone.h"
#include "screens/race/GameScreenUI.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The overlay's layout and its two numbers, on a GPU 2D layer without a GPU (nothing is drawn).
class TestGameScreenUI : public QObject
{
    Q_OBJECT

    LibraryFixture m_libraries;
    std::unique_ptr<StageFixture> m_stage;

    // The result is the layer's own root, so use it only while that layer is in scope; the cast
    // gives null if the root is another type.
    GameScreenUI *makeOverlay(Gpu2DLayer &layer)
    {
        layer.start();
        m_stage->advance(1);
        return qobject_cast<GameScreenUI *>(layer.root());
    }

private slots:
    void initTestCase()
    {
        SymbolDef timer = LibraryFixture::symbol(QStringLiteral("GameTimer"));
        // Sizes are at full scale and differ per symbol, so swapped badges would fail the layout
        // test.
        LibraryFixture::rect(timer, QRectF(0, 0, 240, 220), Qt::blue);
        SymbolDef score = LibraryFixture::symbol(QStringLiteral("GameScore"));
        LibraryFixture::rect(score, QRectF(0, 0, 200, 180), Qt::red);
        SymbolDef paw = LibraryFixture::symbol(QStringLiteral("GamePaw"));
        LibraryFixture::rect(paw, QRectF(0, 0, 160, 160), Qt::yellow);
        // A failure here makes Qt Test skip all the test functions.
        QVERIFY(LibraryFixture::loadLibraries({m_libraries.write(QStringLiteral("scenes"), {timer, score, paw})}));
    }

    void init()
    {
        m_stage = std::make_unique<StageFixture>(QSize(960, 540));
        Global::scaleFactor = 0.5;
        Global::stageWidth = 960;
        Global::stageHeight = 540;
        // Null selects touch mode, so only the voice test sets a microphone.
        Global::mic = nullptr;
    }

    void touchModeLayout()
    {
        Gpu2DLayer layer([] { return new GameScreenUI; }, nullptr);
        GameScreenUI *ui = makeOverlay(layer);
        QVERIFY(ui);
        // Margin 15; badges at half scale: timer 120 x 110, score 100 x 90, paw 80 x 80.
        QCOMPARE(ui->timerBadge()->x, 15 + 60.0);
        QCOMPARE(ui->timerBadge()->y, 15 + 55.0);
        // The badges' x is their centre: the timer ends at 75 + 60 = 135, then a gap of 15 and
        // half the score's width give 200.
        QCOMPARE(ui->scoreBadge()->x, 75 + 60 + 15 + 50.0);
        QCOMPARE(ui->scoreBadge()->y, 15 + 45.0);
        QCOMPARE(ui->paw()->pivotX, 40.0);
        // The paw's x is its left edge, although its pivot is 40: 865 + 80 leaves the margin of
        // 15.
        QCOMPARE(ui->paw()->x, 960 - 15 - 80.0);
        QCOMPARE(ui->paw()->y, 540 - 15 - 80.0);
        // Full alpha also holds before the first touch; 0.5 appears only after a mouse_up.
        QCOMPARE(ui->paw()->alpha, 1.0);
        Gpu2DText *time = ui->timeText();
        QCOMPARE(time->contentWidth(), 120.0);
        QCOMPARE(time->contentHeight(), 110.0);
        QCOMPARE(time->x, 75 + 10.0);
        QCOMPARE(time->y, 70 + 10.0);
        QCOMPARE(time->font(), QStringLiteral("GoodDog Plain"));
        QCOMPARE(time->fontSize(), 30.0);
        QCOMPARE(time->color(), QColor(0xFFFFFF));
        QVERIFY(time->bold());
        QCOMPARE(ui->scoreText()->x, ui->scoreBadge()->x);
        QCOMPARE(ui->scoreText()->y, ui->scoreBadge()->y + 10);
        // The paw reads as pressed only while a finger is down.
        ui->mouse_up();
        QCOMPARE(ui->paw()->alpha, 0.5);
        ui->mouse_down();
        QCOMPARE(ui->paw()->alpha, 1.0);
        ui->mouse_up();
        QCOMPARE(ui->paw()->alpha, 0.5);
    }

    void numbersShowAsWholeText_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("pickUps");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("scoreText");
        QTest::newRow("start") << 30.0 << 0 << "30" << "0";
        QTest::newRow("zero") << 0.0 << 7 << "0" << "7";
        QTest::newRow("mid-race") << 12.0 << 23 << "12" << "23";
    }
    void numbersShowAsWholeText()
    {
        QFETCH(double, time);
        QFETCH(int, pickUps);
        QFETCH(QString, timeText);
        QFETCH(QString, scoreText);
        Gpu2DLayer layer([] { return new GameScreenUI; }, nullptr);
        GameScreenUI *ui = makeOverlay(layer);
        QCOMPARE(ui->timeText()->text(), QStringLiteral("0"));
        ui->setTime(time);
        // With no pick-ups the loop is skipped, so the first row checks the initial score text.
        for (int i = 0; i < pickUps; ++i)
            ui->setScore(ui->score() + 1);
        QCOMPARE(ui->timeText()->text(), timeText);
        QCOMPARE(ui->scoreText()->text(), scoreText);
        QCOMPARE(ui->score(), double(pickUps));
    }

    void voiceModeHasNoPaw()
    {
        // A second of silence as the microphone: only its presence counts here.
        QTemporaryDir dir;
        QFile wav(dir.filePath(QStringLiteral("silence.wav")));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        // The length is explicit because the header holds zero bytes; "data" is a separate literal
        // because its d and a would extend the hex escape before it.
        QByteArray header("RIFF\x24\x00\x01\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00"
                          "\x44\xac\x00\x00\x02\x00\x10\x00" "data" "\x00\x00\x01\x00", 44);
        wav.write(header + QByteArray(65536, '\0'));
        wav.close();
        auto mic = Microphone::fromRecording(wav.fileName());
        QVERIFY(mic);
        Global::mic = mic.get();
        Gpu2DLayer layer([] { return new GameScreenUI; }, nullptr);
        GameScreenUI *ui = makeOverlay(layer);
        // The overlay is already built, and clearing now keeps a failed check from leaving a
        // pointer to the local microphone.
        Global::mic = nullptr;
        QVERIFY(!ui->paw());
        // Both calls must cope with a missing paw.
        ui->mouse_down();
        ui->mouse_up();
        QCOMPARE(ui->children().size(), size_t(4)); // two badges, two numbers
    }
};

QTEST_MAIN(TestGameScreenUI)
#include "tst_game_screen_ui.moc"
