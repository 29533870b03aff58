#include "platform/device/Microphone.h"
#include "platform/io/Ticker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

namespace {

// A 16-bit mono recording at 22050 Hz: each piece is (milliseconds, amplitude of a 440 Hz tone).
QString writeRecording(const QString &path, const QList<QPair<int, double>> &pieces, int channels = 1)
{
    const int rate = 22050;
    QByteArray pcm;
    qint64 n = 0;
    for (const auto &[ms, amplitude] : pieces) {
        for (int i = 0; i < rate * ms / 1000; ++i, ++n) {
            const qint16 v = qint16(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 440 * double(n) / rate)));
            for (int c = 0; c < channels; ++c) {
                char b[2];
                qToLittleEndian(v, b);
                pcm.append(b, 2);
            }
        }
    }
    QByteArray wav("RIFF");
    auto le32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto le16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    le32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    le32(16); le16(1); le16(quint16(channels)); le32(rate); le32(quint32(rate * 2 * channels));
    le16(quint16(2 * channels)); le16(16);
    wav.append("data");
    le32(quint32(pcm.size()));
    wav.append(pcm);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(wav);
    return path;
}

} // namespace

class TestMicrophone : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void init()
    {
        Ticker::instance().setManual();
        Ticker::instance().reset();
    }

    // Recordings of known loudness: a sine of amplitude A has a root mean square of A / sqrt(2);
    // the level is that times gain / 50, in percent, capped at 100.
    void levelFollowsLoudness_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("gain");
        QTest::addColumn<int>("level");
        QTest::newRow("silence") << 0.0 << 85.0 << 0;
        QTest::newRow("quiet tone, gain 50") << 0.1 << 50.0 << 7;
        QTest::newRow("steady tone, gain 50") << 0.25 << 50.0 << 18;
        QTest::newRow("steady tone, shipped gain 85") << 0.25 << 85.0 << 30;
        QTest::newRow("steady tone, gain 0") << 0.25 << 0.0 << 0;
        QTest::newRow("loud shout, gain 50") << 0.9 << 50.0 << 64;
        QTest::newRow("loud shout, gain 85") << 0.9 << 85.0 << 100;
    }
    void levelFollowsLoudness()
    {
        QFETCH(double, amplitude);
        QFETCH(double, gain);
        QFETCH(int, level);
        auto mic = Microphone::fromRecording(
            writeRecording(m_dir.filePath(QStringLiteral("steady.wav")), {{1000, amplitude}}));
        QVERIFY(mic);
        QVERIFY(mic->isFake());
        mic->setGain(gain);
        for (qint64 t : {100, 420, 900, 1300}) { // the last one is in the second time round
            Ticker::instance().advance(t - Ticker::instance().now());
            QVERIFY2(std::abs(mic->activityLevel() - level) <= 1,
                     qPrintable(QStringLiteral("at %1 ms: %2").arg(t).arg(mic->activityLevel())));
        }
    }

    void levelFollowsTheRecordingOverTimeLooped_data()
    {
        QTest::addColumn<int>("atMs");
        QTest::addColumn<int>("level");
        // 500 ms of silence, then 500 ms of shouting, over and over.
        QTest::newRow("silent start") << 250 << 0;
        QTest::newRow("shouting") << 750 << 100;
        QTest::newRow("silent again, second time round") << 1250 << 0;
        QTest::newRow("shouting, second time round") << 1750 << 100;
        QTest::newRow("tenth time round") << 9750 << 100;
    }
    void levelFollowsTheRecordingOverTimeLooped()
    {
        QFETCH(int, atMs);
        QFETCH(int, level);
        auto mic = Microphone::fromRecording(
            writeRecording(m_dir.filePath(QStringLiteral("bursts.wav")), {{500, 0.0}, {500, 0.9}}, 2));
        QVERIFY(mic);
        mic->setGain(85);
        Ticker::instance().advance(atMs);
        QCOMPARE(mic->activityLevel(), level);
    }

    void fakeMicrophoneFromTheEnvironment()
    {
        const QString path = writeRecording(m_dir.filePath(QStringLiteral("env.wav")), {{200, 0.5}});
        qputenv("BRAMBLE_MIC", path.toUtf8());
        QVERIFY(Microphone::isSupported());
        auto mic = Microphone::getMicrophone();
        QVERIFY(mic);
        QVERIFY(mic->isFake());
        // Not a recording: no microphone.
        QFile junk(m_dir.filePath(QStringLiteral("junk.wav")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a wav file");
        junk.close();
        qputenv("BRAMBLE_MIC", junk.fileName().toUtf8());
        QVERIFY(!Microphone::getMicrophone());
        qunsetenv("BRAMBLE_MIC");
    }
};

QTEST_MAIN(TestMicrophone)
#include "tst_microphone.moc"
