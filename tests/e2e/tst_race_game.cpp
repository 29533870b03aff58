#include "AppSession.h"

#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// A second of a loud tone, 16-bit mono PCM: the fake microphone's recording of a shouting child.
void writeLoudRecording(const QString &path)
{
    const int rate = 22050;
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < rate; ++i)
        out << qint16(std::lround(26000 * std::sin(2 * M_PI * 440 * i / rate)));
    QByteArray wav;
    QDataStream w(&wav, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + samples.size());
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(samples.size());
    wav += samples;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wav);
}

} // namespace

// The race game played as a child would, from the menu to the score screen and again, through
// the automation channel: one app in English by taps, one in Welsh by voice.
class TestRaceGame : public QObject
{
    Q_OBJECT

    QJsonObject ok(AppSession &app, const QJsonObject &request, int timeoutMs = 20000)
    {
        const QJsonObject reply = app.send(request, timeoutMs);
        if (!reply.value("ok").toBool())
            qWarning("%s -> %s", qPrintable(QJsonDocument(request).toJson(QJsonDocument::Compact)), qPrintable(AppSession::text(reply)));
        return reply;
    }
    bool tap(AppSession &app, const QString &path) { return ok(app, {{"cmd", "tap"}, {"path", path}}).value("ok").toBool(); }
    QJsonObject state(AppSession &app) { return ok(app, {{"cmd", "state"}}); }
    QString textOf(AppSession &app, const QString &name, const QString &within = {})
    {
        const QJsonArray nodes = ok(app, {{"cmd", "find"}, {"name", name}}).value("nodes").toArray();
        for (const QJsonValue &n : nodes) {
            if (within.isEmpty() || n["path"].toString().contains(within))
                return n["text"].toString();
        }
        return QStringLiteral("<none>");
    }
    bool shows(AppSession &app, const QString &name)
    {
        return ok(app, {{"cmd", "wait"}, {"name", name}, {"timeout_ms", 2000}}).value("ok").toBool();
    }

    // Menu to the map: the race button, the control, dog 3, its close-up; the map after 3 s.
    void setUp(AppSession &app, const QString &control, const QString &touchLabel)
    {
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QVERIFY(ok(app, {{"cmd", "wait"}, {"name", "game_button"}, {"timeout_ms", 5000}}).value("ok").toBool());
        QVERIFY(app.tapWhenReady("MenuScreen/MenuScreenMC/game_mc/game_button").value("ok").toBool());
        QVERIFY(app.waitForScreen("InputSelectionScreen"));
        QCOMPARE(textOf(app, "btn_lbl", "touch_btn"), touchLabel);
        QVERIFY(tap(app, "InputSelectionScreen/StingScreen/" + control));
        QVERIFY(app.waitForScreen("DogPickerScreen"));
        QVERIFY(tap(app, "DogPickerScreen/DogSelection/dog3Btn"));
        QVERIFY(app.waitForScreen("CloseUpScreen"));
        QVERIFY(shows(app, "CloseUp3"));
        QVERIFY(app.waitForScreen("MapScreen", 6000));
        QCOMPARE(state(app).value("dogID").toInt(), 3);
    }

    // On the map: track 2, the race to its end, the score screen. Returns the race's score.
    int race(AppSession &app, bool taps)
    {
        if (!app.waitForScreen("GameScreen"))
            return -1;
        if (taps) {
            // A child tapping away for the whole race.
            for (int i = 0; i < 60 && ok(app, {{"cmd", "screen"}}).value("screen").toString() == "GameScreen"; ++i) {
                app.send({{"cmd", "tap"}, {"x", 500}, {"y", 400}});
                QTest::qWait(400);
            }
        }
        if (!app.waitForScreen("ScoreScreen", 60000))
            return -1;
        return state(app).value("score").toInt();
    }

private slots:
    void touchRaceInEnglish()
    {
        AppSession::Options options;
        options.language = "en";
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        setUp(app, "touch_btn", "Touch");
        QCOMPARE(state(app).value("mic").toBool(), false);

        // Instructions from the map and back: the map again, the dog kept.
        QVERIFY(tap(app, "MapScreen/InfoBtn"));
        QVERIFY(app.waitForScreen("InfoScreen"));
        QCOMPARE(state(app).value("back_screen").toString(), QStringLiteral("MapScreen"));
        QVERIFY(tap(app, "InfoScreen/BackBtn"));
        QVERIFY(app.waitForScreen("MapScreen"));
        QCOMPARE(state(app).value("dogID").toInt(), 3);
        QCOMPARE(textOf(app, "track2text"), QStringLiteral("The Beach"));

        QVERIFY(tap(app, "MapScreen/MapSelection/track2btn"));
        const int score = race(app, true);
        QVERIFY(score >= 0);
        QJsonObject s = state(app);
        QCOMPARE(s.value("currentTrack").toString(), QStringLiteral("Track2"));
        // A first race is a personal best, stored and shown.
        QCOMPARE(s.value("best_score").toBool(), true);
        QCOMPARE(s.value("map2score").toInt(), score);
        QCOMPARE(textOf(app, "scr_txt"), QString::number(score));
        QVERIFY(shows(app, "personnal_best"));
        QCOMPARE(textOf(app, "btn_lbl", "again_btn"), QStringLiteral("Try Again"));

        // Try Again: the same track and dog.
        QTest::qWait(600);
        QVERIFY(tap(app, "ScoreScreen/again_btn"));
        QVERIFY(app.waitForScreen("GameScreen"));
        s = state(app);
        QCOMPARE(s.value("currentTrack").toString(), QStringLiteral("Track2"));
        QCOMPARE(s.value("dogID").toInt(), 3);
        // The back key from the race leads home.
        QVERIFY(ok(app, {{"cmd", "key"}, {"key", "Back"}}).value("ok").toBool());
        QVERIFY(app.waitForScreen("MenuScreen"));

        // The map now shows the best in its star (when the race collected any).
        QVERIFY(app.tapWhenReady("MenuScreen/MenuScreenMC/game_mc/game_button").value("ok").toBool());
        QVERIFY(app.waitForScreen("InputSelectionScreen"));
        QVERIFY(tap(app, "InputSelectionScreen/StingScreen/touch_btn"));
        QVERIFY(app.waitForScreen("DogPickerScreen"));
        QCOMPARE(state(app).value("dogID").toInt(), 0); // a fresh set-up
        QVERIFY(tap(app, "DogPickerScreen/DogSelection/dog1Btn"));
        QVERIFY(app.waitForScreen("MapScreen", 6000));
        if (score > 0)
            QCOMPARE(textOf(app, "star_text", "track2star"), QString::number(score));
        QVERIFY(ok(app, {{"cmd", "key"}, {"key", "Back"}}).value("ok").toBool());
        QVERIFY(app.waitForScreen("MenuScreen"));
        QVERIFY(app.quit());
    }

    void voiceRaceInWelsh()
    {
        QTemporaryDir dir;
        const QString recording = dir.filePath("shout.wav");
        writeLoudRecording(recording);
        AppSession::Options options;
        options.language = "cy";
        options.environment.insert("BRAMBLE_MIC", recording);
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        setUp(app, "voice_btn", "Cyffwrdd");
        QCOMPARE(state(app).value("mic").toBool(), true);
        QCOMPARE(textOf(app, "track2text"), QStringLiteral("Y Traeth"));
        QVERIFY(tap(app, "MapScreen/MapSelection/track2btn"));
        const int score = race(app, false);
        // A child who keeps shouting runs about one and a half laps; left idle the dog slows to
        // a walk and collects about six.
        QVERIFY2(score > 10, qPrintable(QStringLiteral("voice race score %1").arg(score)));
        QCOMPARE(textOf(app, "scr_txt"), QString::number(score));
        QCOMPARE(textOf(app, "btn_lbl", "new_btn"), QStringLiteral("Ci newydd"));
        // New Dog: a fresh set-up from the choice screen.
        QTest::qWait(600);
        QVERIFY(tap(app, "ScoreScreen/new_btn"));
        QVERIFY(app.waitForScreen("InputSelectionScreen"));
        QVERIFY(ok(app, {{"cmd", "key"}, {"key", "Back"}}).value("ok").toBool());
        QVERIFY(app.waitForScreen("MenuScreen"));
        QVERIFY(app.quit());
    }
};

QTEST_MAIN(TestRaceGame)
#include "tst_race_game.moc"
