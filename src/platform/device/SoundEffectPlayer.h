#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

class QSoundEffect;

// Plays uncompressed WAV sounds (files or Qt resources) with QSoundEffect, each once from its
// start, and keeps track of the ones playing so they can all be stopped at once.
//
// Nothing here waits for the audio device: without one an effect may never report that it
// started or ended. A sound counts as playing until it is stopped, the effect reports its end,
// or the Ticker has passed the sound's length (from its WAV header), whichever comes first.
class SoundEffectPlayer : public QObject
{
    Q_OBJECT
public:
    struct Sound
    {
        int id = 0;
        QUrl source;
        double volume = 0; // as it was started: a sound keeps its volume to the end
    };

    explicit SoundEffectPlayer(QObject *parent = nullptr);
    ~SoundEffectPlayer() override;

    // Starts source once at volume (0 to 1) and returns its id.
    int play(const QUrl &source, double volume);
    // Stops every sound that is playing.
    void stopAll();

    QList<Sound> playing() const;
    int playingCount() const { return int(m_sounds.size()); }

signals:
    void started(int id, const QUrl &source, double volume);
    void stopped(int id, const QUrl &source);  // cut off by stopAll()
    void finished(int id, const QUrl &source); // played to its end

private:
    struct Entry
    {
        QUrl source;
        double volume = 0;
        QSoundEffect *effect = nullptr;
        int expiry = 0; // Ticker call that ends the sound after its length
        bool reportedPlaying = false;
    };

    qint64 lengthMs(const QUrl &source);
    void finish(int id);
    void release(Entry &entry);

    QHash<int, Entry> m_sounds;
    QHash<QUrl, qint64> m_lengths;
    int m_nextId = 1;
};
