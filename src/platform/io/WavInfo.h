#pragma once

#include <QString>

class QIODevice;

// The format of a PCM WAV file as its RIFF header gives it. The sound player uses the length
// to know when a sound is over (an effect without an audio device never says so).
struct WavInfo
{
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 dataBytes = 0;

    bool isValid() const { return channels > 0 && sampleRate > 0 && bitsPerSample > 0 && dataBytes > 0; }
    qint64 durationMs() const;

    // Reads the header of a file (a path or a Qt resource ":/..."); invalid when it is not PCM WAV.
    static WavInfo read(const QString &path);
    static WavInfo read(QIODevice &device);
};
