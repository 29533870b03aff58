#pragma once

#include <QObject>
#include <QVector>
#include <memory>

class QAudioSource;
class QIODevice;

// The device's microphone as the race reads it: an activity level from 0 to 100, worked out
// from the loudness of the latest captured sound (about one frame's worth) and the gain.
//
// BRAMBLE_MIC=<wav file> stands in a fake microphone for tests and demos: its level follows
// that recording's loudness on the Ticker's clock, looped from when the microphone was taken.
class Microphone : public QObject
{
    Q_OBJECT
public:
    ~Microphone() override;

    // Whether the device can capture sound at all (a fake counts).
    static bool isSupported();
    // The default microphone, or null when there is none. The caller owns it.
    static std::unique_ptr<Microphone> getMicrophone();
    // A fake microphone playing back the recording at path; null when it is not a PCM WAV.
    static std::unique_ptr<Microphone> fromRecording(const QString &path);

    QString name() const { return m_name; }
    bool isFake() const { return m_fake; }
    // Gain on the platform's scale of 0 to 100; 50 leaves the sound as it is.
    double gain() const { return m_gain; }
    void setGain(double gain);
    // 0 to 100.
    int activityLevel() const;

    // The level for a stretch of samples (-1 to 1) at a gain: their root mean square times
    // gain / 50, as a percentage, capped at 100.
    static int levelFor(const float *samples, qsizetype count, double gain);
    // Length of the stretch the level is taken over, in milliseconds.
    static constexpr int WINDOW_MS = 42;

private:
    Microphone();
    void startCapture();
    void readCaptured();

    QString m_name;
    bool m_fake = false;
    double m_gain = 50;
    // Fake: the recording as mono samples, and the clock reading it started at.
    QVector<float> m_recording;
    int m_sampleRate = 0;
    qint64 m_startedAt = 0;
    // Real device: the capture and the level of the latest stretch.
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    int m_level = 0;
};
