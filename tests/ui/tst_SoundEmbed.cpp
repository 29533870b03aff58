/*
 * Tests the static sound interface by starting sounds through it and then reading back which files
 * the shared player lists and at what volume. Tables drive the checks of the embedded files, of
 * stopping versus layering, and of the mapping from a number to a bark. The player and the saved
 * volume outlive a single test, so init() and cleanup() run around each row to give it a silent
 * player and reopened settings.
 */
#include "common/StageFixture.h"
#include "core/Save.h"
#include "platform/io/BrambleError.h"
#include "platform/device/SoundEffectPlayer.h"
#include "platform/io/WavInfo.h"
#include "ui/SoundEmbed.h"

#include <QtTest>

namespace {

// File names of the sounds now playing, without their path and in the player's own order. Callers
// compare the whole list, so an extra sound or a changed order fails them too.
QStringList playingIds()
{
    QStringList ids;
    for (const SoundEffectPlayer::Sound &sound : SoundEmbed::player().playing())
        ids.append(sound.source.fileName());
    return ids;
}

} // namespace

class TestSoundEmbed : public QObject
{
    Q_OBJECT

private slots:
    // volumeIsReadAtEachPlay() expects a volume of 1.0 without setting it, so it depends on the
    // state left here.
    void init()
    {
        m_fixture = std::make_unique<StageFixture>();
        Save::closeForTesting();
        Save::init();
    }

    // Without stopAll(), a sound started by one row would still be listed in the next row's
    // playingIds().
    void cleanup()
    {
        SoundEmbed::player().stopAll();
        Save::closeForTesting();
        m_fixture.reset();
    }

    void soundIsBuiltIn_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        // Shortest and longest accepted length in milliseconds, both ends included.
        const int bark[] = {100, 1500}, prompt[] = {400, 6000}, about[] = {3000, 60000};
        const struct { const char *id, *file; const int *range; } table[] = {
            {"woof1", "woof_1", bark}, {"woof2", "woof_2", bark}, {"woof3", "woof_3", bark},
            {"woof4", "woof_4", bark}, {"woof5", "woof_5", bark}, {"woof6", "woof_6", bark},
            {"bed_zoomalong", "bed_zoomalong", nullptr},
            {"zoomalong", "c_zoomalong", prompt}, {"choose_dog", "c_choose_dog", prompt},
            {"choose_track", "c_choose_track", prompt}, {"well_done", "c_well_done", prompt},
            {"shout_to_go_faster", "c_shout_to_go_faster", prompt},
            {"touch_paw_to_run_faster", "c_touch_paw_to_run_faster", prompt},
            {"about_cy", "c_about_us", about}, {"about_en", "e_about", about},
            {"pictures", "c_funky_pictures", prompt}, {"stickers", "c_drag_stickers_to_pictures", prompt},
            {"send_pictures", "c_send_in_dog_pictures", prompt}, {"welcome", "c_welcom_to_the_app", prompt},
            {"question", "c_week_question", prompt}, {"send", "c_send", prompt}, {"watch", "c_watch", prompt},
        };
        for (const auto &row : table) {
            // A null range marks the music bed, which must last 30 to 40 seconds.
            const int lo = row.range ? row.range[0] : 30000, hi = row.range ? row.range[1] : 40000;
            QTest::newRow(row.id) << row.id << row.file << lo << hi;
        }
        // The rows only prove that the listed identifiers exist. Comparing the counts also catches
        // an identifier added to the class without a row here.
        QCOMPARE(SoundEmbed::identifiers().size(), int(std::size(table)));
    }

    // Each identifier names its file, which is embedded, mono 22.05 kHz 16-bit PCM and of a
    // length that fits what it holds.
    void soundIsBuiltIn()
    {
        QFETCH(QString, id);
        QFETCH(QString, file);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        QVERIFY(SoundEmbed::identifiers().contains(id));
        const QString path = SoundEmbed::resourcePath(id);
        QCOMPARE(path, ":/sounds/" + file + ".wav");
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const WavInfo info = WavInfo::read(path);
        QVERIFY(info.isValid());
        QCOMPARE(info.channels, 1);
        QCOMPARE(info.sampleRate, 22050);
        QCOMPARE(info.bitsPerSample, 16);
        QVERIFY2(info.durationMs() >= minMs && info.durationMs() <= maxMs, qPrintable(QString::number(info.durationMs())));
    }

    void unknownIdentifierRaises()
    {
        // Gives the final check something to find: woof1 must still be playing after the failed
        // call.
        SoundEmbed::play_sound("woof1");
        try {
            SoundEmbed::play_sound("woof7");
            QFAIL("no error raised");
        } catch (const BrambleError &error) {
            // The message has to quote the identifier that was asked for, so the quotes are part
            // of the match.
            QVERIFY2(error.message().contains("'woof7'"), qPrintable(error.message()));
        }
        // The error comes before anything is stopped.
        QCOMPARE(playingIds(), QStringList{"woof_1.wav"});
    }

    void stopsOtherSounds_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<bool>("stopSounds");
        QTest::addColumn<QStringList>("playing");
        // Oldest first: the bed is started before the bark.
        const QStringList both{"bed_zoomalong.wav", "woof_3.wav"};
        const QStringList last{"woof_3.wav"};
        QTest::newRow("sound on, stop") << 1.0 << true << last;
        QTest::newRow("sound on, keep") << 1.0 << false << both;
        // A volume of 0 does not skip playback. The sound is still started, listed and able to
        // stop others, so the expected lists match those at full volume.
        QTest::newRow("sound off, stop") << 0.0 << true << last;
        QTest::newRow("sound off, keep") << 0.0 << false << both;
    }

    void stopsOtherSounds()
    {
        QFETCH(double, volume);
        QFETCH(bool, stopSounds);
        QFETCH(QStringList, playing);
        Save::setVolume(volume);
        SoundEmbed::play_sound("bed_zoomalong");
        SoundEmbed::play_sound("woof3", stopSounds);
        QCOMPARE(playingIds(), playing);
        for (const SoundEffectPlayer::Sound &sound : SoundEmbed::player().playing()) {
            QCOMPARE(sound.volume, volume);
        }
    }

    // Leaving the race early must not leave its 35 s music bed and hint playing on.
    void stopSoundsSilencesEverything()
    {
        SoundEmbed::play_sound("bed_zoomalong");
        SoundEmbed::play_sound("touch_paw_to_run_faster", false);
        SoundEmbed::stop_sounds();
        QVERIFY(playingIds().isEmpty());
    }

    void volumeIsReadAtEachPlay()
    {
        SoundEmbed::play_sound("bed_zoomalong");
        Save::setVolume(0);
        // The bed keeps the volume it started with; the new setting applies only to sounds started
        // later.
        QCOMPARE(SoundEmbed::player().playing().at(0).volume, 1.0);
        // Passing false keeps the bed in the list, so the old and the new volume can be compared
        // side by side.
        SoundEmbed::play_sound("welcome", false);
        const QList<SoundEffectPlayer::Sound> playing = SoundEmbed::player().playing();
        QCOMPARE(playing.size(), 2);
        QCOMPARE(playing.at(0).volume, 1.0);
        QCOMPARE(playing.at(1).volume, 0.0);
    }

    void woofThresholds_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<QString>("woof");
        // Each boundary value belongs to the upper band: 0.1699 still gives woof1, while 0.17
        // gives woof2. The boundaries are 0.17 apart up to 0.85, which leaves the last band
        // slightly narrower, at 0.15.
        QTest::newRow("0") << 0.0 << "woof1";
        QTest::newRow("0.1699") << 0.1699 << "woof1";
        QTest::newRow("0.17") << 0.17 << "woof2";
        QTest::newRow("0.34") << 0.34 << "woof3";
        QTest::newRow("0.51") << 0.51 << "woof4";
        QTest::newRow("0.68") << 0.68 << "woof5";
        QTest::newRow("0.85") << 0.85 << "woof6";
        QTest::newRow("0.9999") << 0.9999 << "woof6";
    }

    void woofThresholds()
    {
        QFETCH(double, r);
        QFETCH(QString, woof);
        QCOMPARE(SoundEmbed::woofFor(r), woof);
    }

    void randomWoofCutsThePreviousSound()
    {
        SoundEmbed::play_sound("about_en");
        const QString woof = SoundEmbed::random_woof();
        // The choice is random, so the expected file is derived from the returned identifier;
        // woof3, for instance, must leave just woof_3.wav playing. This also proves that the
        // identifier returned is the one played.
        QCOMPARE(playingIds(), QStringList{QFileInfo(SoundEmbed::resourcePath(woof)).fileName()});
    }

private:
    // Held by pointer so that init() can build a new fixture for each row and cleanup() can
    // destroy it.
    std::unique_ptr<StageFixture> m_fixture;
};

QTEST_MAIN(TestSoundEmbed)
#include "tst_SoundEmbed.moc"
