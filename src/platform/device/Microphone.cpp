/*
 * Measures how loud the sound of the last few milliseconds is, from a real device or from a
 * recording. A real device pushes: readCaptured() runs when data arrives and stores the level for
 * activityLevel() to return. A recording is pulled: activityLevel() works out from the clock which
 * stretch would be sounding now and measures it on the spot. Both end in levelFor(), so they share
 * one scale.
 */
#include "Microphone.h"

#include "platform/io/Log.h"
#include "platform/io/Ticker.h"
#include "platform/io/WavInfo.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>
#include <cmath>

Microphone::Microphone() = default;

Microphone::~Microphone()
{
    if (m_source)
        m_source->stop();
}

bool Microphone::isSupported()
{
    // Stands in for a device that cannot capture sound at all.
    if (qEnvironmentVariable("BRAMBLE_NO_MIC") == QLatin1String("1"))
        return false;
    // Any value counts here; whether the file can be used shows only when getMicrophone() returns
    // null or not.
    if (!qEnvironmentVariableIsEmpty("BRAMBLE_MIC"))
        return true;
    return !QMediaDevices::audioInputs().isEmpty();
}

std::unique_ptr<Microphone> Microphone::getMicrophone()
{
    const QString fake = qEnvironmentVariable("BRAMBLE_MIC");
    if (!fake.isEmpty())
        return fromRecording(fake);
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return nullptr;
    std::unique_ptr<Microphone> mic(new Microphone);
    mic->m_name = device.description();
    QAudioFormat format;
    format.setSampleRate(22050);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // The preferred format may have another rate, channel count or sample type, so later code
    // reads these from the format in use, not from the values above.
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    mic->m_sampleRate = format.sampleRate();
    mic->m_source = std::make_unique<QAudioSource>(device, format);
    mic->startCapture();
    return mic;
}

std::unique_ptr<Microphone> Microphone::fromRecording(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const WavInfo info = WavInfo::read(file);
    if (!info.isValid() || (info.bitsPerSample != 16 && info.bitsPerSample != 8))
        return nullptr;
    const QByteArray data = file.read(info.dataBytes);
    const int bytes = info.bitsPerSample / 8;
    // Whole division leaves out an incomplete frame at the end of the data.
    const qsizetype frames = data.size() / (bytes * info.channels);
    std::unique_ptr<Microphone> mic(new Microphone);
    mic->m_fake = true;
    mic->m_name = QStringLiteral("Recording");
    mic->m_sampleRate = info.sampleRate;
    mic->m_recording.resize(frames);
    const char *p = data.constData();
    for (qsizetype i = 0; i < frames; ++i) {
        // Channels are mixed down to one.
        float sum = 0;
        // 16-bit samples are signed, 8-bit ones unsigned with silence at 128: -16384 becomes -0.5
        // and the byte 192 becomes 0.5.
        for (int c = 0; c < info.channels; ++c, p += bytes)
            sum += bytes == 2 ? qFromLittleEndian<qint16>(p) / 32768.0f : (quint8(*p) - 128) / 128.0f;
        mic->m_recording[i] = sum / info.channels;
    }
    mic->m_startedAt = Ticker::instance().now();
    Log::line(QStringLiteral("[ Microphone ] Fake microphone from a recording of %1 ms").arg(info.durationMs()));
    return mic;
}

void Microphone::setGain(double gain)
{
    m_gain = std::clamp(gain, 0.0, 100.0);
}

int Microphone::levelFor(const float *samples, qsizetype count, double gain)
{
    if (count <= 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / count);
    // An RMS of 0.5 gives 50 at gain 50 and 100 at gain 100; 0.7 at gain 100 would be 140 and is
    // capped.
    return int(std::min(100.0, std::round(rms * 100.0 * gain / 50.0)));
}

int Microphone::activityLevel() const
{
    // This level was worked out with the gain at capture, so setGain() shows from the next
    // captured block; a fake applies it at once.
    if (!m_fake)
        return m_level;
    if (m_recording.isEmpty() || m_sampleRate <= 0)
        return 0;
    const qsizetype total = m_recording.size();
    // At 22050 Hz this is 926 samples. A recording shorter than that is measured whole, and the
    // check for an empty one above keeps the upper bound at 1 or more.
    const qsizetype window = std::clamp<qsizetype>(qsizetype(m_sampleRate) * WINDOW_MS / 1000, 1, total);
    const qint64 elapsed = Ticker::instance().now() - m_startedAt;
    // The stretch that ends now, with the recording looped.
    const qsizetype end = qsizetype((elapsed * m_sampleRate / 1000) % total);
    const qsizetype start = end - window;
    if (start >= 0)
        return levelFor(m_recording.constData() + start, window, m_gain);
    // Wraps round the end of the recording: take both pieces.
    QVector<float> stretch;
    // With 22050 samples at 22050 Hz and 1010 ms elapsed, end is 220 and start is -706: the last
    // 706 samples and the first 220 make up the 926.
    stretch.reserve(window);
    stretch.append(m_recording.mid(total + start));
    stretch.append(m_recording.mid(0, end));
    return levelFor(stretch.constData(), stretch.size(), m_gain);
}

void Microphone::startCapture()
{
    m_input = m_source->start();
    if (!m_input) {
        Log::line(QStringLiteral("[ Microphone ] The microphone cannot be opened"));
        // The object stays usable without a capture: nothing is read, so its level remains 0.
        return;
    }
    connect(m_input, &QIODevice::readyRead, this, &Microphone::readCaptured);
}

void Microphone::readCaptured()
{
    const QByteArray bytes = m_input->readAll();
    const QAudioFormat format = m_source->format();
    const int sampleBytes = format.bytesPerSample();
    const int channels = std::max(1, format.channelCount());
    if (sampleBytes <= 0)
        return;
    const qsizetype count = bytes.size() / sampleBytes;
    // Captured samples are interleaved, so the window grows with the channel count; all channels
    // go into one level.
    const qsizetype window = std::max<qsizetype>(1, qsizetype(m_sampleRate) * channels * WINDOW_MS / 1000);
    // A block longer than the window counts only with its newest part; a shorter one is measured
    // as it is.
    const qsizetype first = std::max<qsizetype>(0, count - window);
    QVector<float> samples;
    samples.reserve(count - first);
    for (qsizetype i = first; i < count; ++i)
        samples.append(format.normalizedSampleValue(bytes.constData() + i * sampleBytes));
    if (!samples.isEmpty())
        m_level = levelFor(samples.constData(), samples.size(), m_gain);
}
