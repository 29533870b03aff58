/*
 * Walks the chunks of a RIFF file, takes the sample format from "fmt " and stops at "data", whose
 * length gives the playing time. Every failure returns a default WavInfo, which isValid() rejects.
 */
#include "WavInfo.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint16 FORMAT_PCM = 1;
constexpr quint16 FORMAT_EXTENSIBLE = 0xFFFE;

quint32 le32(const char *p) { return qFromLittleEndian<quint32>(p); }
quint16 le16(const char *p) { return qFromLittleEndian<quint16>(p); }

} // namespace

qint64 WavInfo::durationMs() const
{
    if (!isValid())
        return 0;
    const qint64 bytesPerSecond = qint64(sampleRate) * channels * (bitsPerSample / 8);
    // 44100 Hz, 2 channels and 16 bits make 176400 bytes a second, so 352800 bytes last 2000 ms.
    // Fewer than 8 bits a sample divide down to 0 bytes, hence the test.
    return bytesPerSecond > 0 ? dataBytes * 1000 / bytesPerSecond : 0;
}

WavInfo WavInfo::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return read(file);
}

WavInfo WavInfo::read(QIODevice &device)
{
    char riff[12];
    if (device.read(riff, 12) != 12 || qstrncmp(riff, "RIFF", 4) != 0 || qstrncmp(riff + 8, "WAVE", 4) != 0)
        return {};
    WavInfo info;
    bool haveFormat = false;
    // Chunks follow one another; tools add others (LIST, fact) before the data.
    char header[8];
    while (device.read(header, 8) == 8) {
        const qint64 size = le32(header + 4);
        if (qstrncmp(header, "fmt ", 4) == 0) {
            // The fields read below end at byte 16.
            if (size < 16)
                return {};
            // Reads the whole chunk, extension included, so that the device stands at its end.
            const QByteArray fmt = device.read(size);
            if (fmt.size() < 16)
                return {};
            const quint16 format = le16(fmt.constData());
            if (format != FORMAT_PCM && format != FORMAT_EXTENSIBLE)
                return {};
            info.channels = le16(fmt.constData() + 2);
            info.sampleRate = int(le32(fmt.constData() + 4));
            info.bitsPerSample = le16(fmt.constData() + 14);
            haveFormat = true;
        } else if (qstrncmp(header, "data", 4) == 0) {
            // The walk ends at the data, so the format has to come before it.
            if (!haveFormat)
                return {};
            // A truncated file plays what it holds.
            info.dataBytes = std::min(size, device.size() - device.pos());
            return info;
        } else if (device.skip(size) != size) {
            return {};
        }
        // Chunks start at even offsets: one of 5 bytes is followed by a pad byte that its size
        // leaves out.
        if (size & 1)
            device.skip(1);
    }
    return {};
}
