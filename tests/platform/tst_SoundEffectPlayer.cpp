/*
 * Builds small WAV files byte by byte and uses them for two things: to check what WavInfo::read
 * reports for good, odd and rejected headers, and to check how SoundEffectPlayer tracks a sound
 * from play to stop or natural end. The builders nest, integers into chunks and chunks into a RIFF
 * file, so a test row can reorder, pad or cut the parts. initTestCase writes one half-second file
 * that the player tests share. Those tests create a StageFixture before the player, and the one
 * about a sound's length moves time with fixture.advance instead of waiting.
 */
#include "common/StageFixture.h"
#include "platform/device/SoundEffectPlayer.h"
#include "platform/io/WavInfo.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// id must have at least four characters, as four bytes are copied from it; hence the trailing
// space in "fmt ". The size field leaves out the padding byte: the body "abc" is stored with size
// 3 but makes a chunk of 12 bytes.
QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    if (body.size() & 1)
        c.append('\0');
    return c;
}

QByteArray fmtChunk(quint16 format, quint16 channels, quint32 rate, quint16 bits)
{
    // Bytes of one sample across all channels. Stereo 16-bit gives 4, which at 44100 Hz makes
    // 176400 bytes per second.
    const quint16 block = quint16(channels * bits / 8);
    return chunk("fmt ", le16(format) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits));
}

// The RIFF size counts "WAVE" and the chunks, but not the eight bytes of "RIFF" and the size
// itself.
QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A WAV file of `seconds` of silence, mono 16-bit at rate.
QByteArray wav(double seconds, quint32 rate = 22050)
{
    // The sample count is cut to a whole number before it is doubled, so the data never ends
    // inside a sample: 0.5 s at 22050 Hz is 11025 samples, 22050 bytes.
    return riff(fmtChunk(1, 1, rate, 16) + chunk("data", QByteArray(int(seconds * rate) * 2, '\0')));
}

} // namespace

class TestSoundEffectPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile file(m_dir.filePath("half.wav"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wav(0.5));
        // Closing flushes the buffered bytes, so the player tests find the whole file on disk.
        file.close();
        m_half = QUrl::fromLocalFile(file.fileName());
    }

    // Rejected rows expect zero channels, rate and duration, so a header that fails must not leave
    // half-read values behind.
    void readsHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<qint64>("durationMs");

        const QByteArray second(44100, '\0'); // 1 s mono 16-bit at 22.05 kHz
        QTest::newRow("plain") << riff(fmtChunk(1, 1, 22050, 16) + chunk("data", second)) << true << 1 << 22050 << qint64(1000);
        // The same 44100 bytes last a quarter as long here: 4 bytes per frame make 11025 frames,
        // at 44100 per second 250 ms.
        QTest::newRow("stereo 44.1 kHz") << riff(fmtChunk(1, 2, 44100, 16) + chunk("data", second)) << true << 2 << 44100 << qint64(250);
        // Tools put LIST or fact chunks (odd sizes padded) between fmt and data.
        QTest::newRow("odd extra chunk") << riff(fmtChunk(1, 1, 22050, 16) + chunk("LIST", "abc") + chunk("data", second))
                                         << true << 1 << 22050 << qint64(1000);
        // The data chunk claims 88200 bytes, two seconds, but only 44100 follow. The length
        // expected is that of the bytes present.
        QTest::newRow("truncated data") << riff(fmtChunk(1, 1, 22050, 16)) + "data" + le32(88200) + second
                                        << true << 1 << 22050 << qint64(1000);
        QTest::newRow("compressed") << riff(fmtChunk(85, 1, 22050, 16) + chunk("data", second)) << false << 0 << 0 << qint64(0);
        QTest::newRow("data before fmt") << riff(chunk("data", second) + fmtChunk(1, 1, 22050, 16)) << false << 0 << 0 << qint64(0);
        QTest::newRow("not riff") << QByteArray("ID3\x03 this is an mp3 file") << false << 0 << 0 << qint64(0);
    }

    void readsHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(qint64, durationMs);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const WavInfo info = WavInfo::read(buffer);
        QCOMPARE(info.isValid(), valid);
        QCOMPARE(info.channels, channels);
        QCOMPARE(info.sampleRate, rate);
        QCOMPARE(info.durationMs(), durationMs);
    }

    // Whether or not there is an audio device, play() returns at once and the sound is
    // tracked with the volume it was given.
    void playsWithoutWaiting()
    {
        StageFixture fixture;
        SoundEffectPlayer player;
        QSignalSpy started(&player, &SoundEffectPlayer::started);
        const int a = player.play(m_half, 0.5);
        const int b = player.play(m_half, 1.0);
        // The same file played twice gives two sounds with ids of their own, each keeping its own
        // volume.
        QVERIFY(a != b);
        QCOMPARE(started.count(), 2);
        QCOMPARE(started.at(0).at(2).toDouble(), 0.5);
        const QList<SoundEffectPlayer::Sound> playing = player.playing();
        QCOMPARE(playing.size(), 2);
        QCOMPARE(playing.at(0).id, a);
        QCOMPARE(playing.at(0).source, m_half);
        QCOMPARE(playing.at(0).volume, 0.5);
        QCOMPARE(playing.at(1).volume, 1.0);
    }

    void stopAllStopsEverySound()
    {
        StageFixture fixture;
        SoundEffectPlayer player;
        QSignalSpy stopped(&player, &SoundEffectPlayer::stopped);
        const int a = player.play(m_half, 1);
        const int b = player.play(m_half, 1);
        player.stopAll();
        QCOMPARE(player.playingCount(), 0);
        QCOMPARE(stopped.count(), 2);
        QCOMPARE(stopped.at(0).at(0).toInt(), a);
        QCOMPARE(stopped.at(1).at(0).toInt(), b);
        // With nothing left playing, a second call must not report the sounds as stopped again.
        player.stopAll();
        QCOMPARE(stopped.count(), 2);
    }

    // Without an audio device the effect never reports its end; the sound is over once the
    // clock has passed its length, so a later stop does not stop it again.
    void soundEndsAfterItsLength()
    {
        StageFixture fixture;
        SoundEffectPlayer player;
        QSignalSpy finished(&player, &SoundEffectPlayer::finished);
        QSignalSpy stopped(&player, &SoundEffectPlayer::stopped);
        player.play(m_half, 1);
        // 400 ms is still inside the 500 ms sound; the next step brings the clock to 1400 ms, well
        // past its end.
        fixture.advance(400);
        QCOMPARE(player.playingCount(), 1);
        fixture.advance(1000);
        QCOMPARE(player.playingCount(), 0);
        QCOMPARE(finished.count(), 1);
        player.stopAll();
        QCOMPARE(stopped.count(), 0);
    }

private:
    // Removed with its contents when the test object is destroyed, so the file behind m_half
    // outlasts every test.
    QTemporaryDir m_dir;
    QUrl m_half;
};

QTEST_MAIN(TestSoundEffectPlayer)
#include "tst_SoundEffectPlayer.moc"
