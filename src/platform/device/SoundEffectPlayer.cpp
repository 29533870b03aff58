#include "SoundEffectPlayer.h"

#include "platform/io/Ticker.h"
#include "platform/io/WavInfo.h"

#include <QSoundEffect>

namespace {

// Leaves the device time to drain its buffer before the sound is taken for over.
constexpr qint64 END_MARGIN_MS = 250;

QString localPath(const QUrl &source)
{
    if (source.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + source.path();
    return source.toLocalFile();
}

} // namespace

SoundEffectPlayer::SoundEffectPlayer(QObject *parent) : QObject(parent) {}

SoundEffectPlayer::~SoundEffectPlayer()
{
    for (auto it = m_sounds.begin(); it != m_sounds.end(); ++it)
        release(it.value());
}

qint64 SoundEffectPlayer::lengthMs(const QUrl &source)
{
    auto it = m_lengths.find(source);
    if (it == m_lengths.end())
        it = m_lengths.insert(source, WavInfo::read(localPath(source)).durationMs());
    return it.value();
}

int SoundEffectPlayer::play(const QUrl &source, double volume)
{
    const int id = m_nextId++;
    volume = std::clamp(volume, 0.0, 1.0);
    auto *effect = new QSoundEffect(this);
    effect->setSource(source);
    effect->setLoopCount(1);
    effect->setVolume(float(volume));

    Entry &entry = m_sounds[id];
    entry.source = source;
    entry.volume = volume;
    entry.effect = effect;
    entry.expiry = Ticker::instance().callLater(lengthMs(source) + END_MARGIN_MS, effect, [this, id] { finish(id); });

    // The effect reports its end by leaving the playing state; before it has been playing
    // (still loading) a change means nothing.
    connect(effect, &QSoundEffect::playingChanged, this, [this, id] {
        auto it = m_sounds.find(id);
        if (it == m_sounds.end())
            return;
        if (it->effect->isPlaying())
            it->reportedPlaying = true;
        else if (it->reportedPlaying)
            finish(id);
    });
    connect(effect, &QSoundEffect::statusChanged, this, [this, id] {
        auto it = m_sounds.find(id);
        if (it != m_sounds.end() && it->effect->status() == QSoundEffect::Error)
            finish(id);
    });

    // Plays as soon as the sample is loaded (at once when it is cached).
    effect->play();
    emit started(id, source, volume);
    return id;
}

void SoundEffectPlayer::stopAll()
{
    QList<int> ids = m_sounds.keys();
    std::sort(ids.begin(), ids.end()); // in the order they started
    for (int id : ids) {
        auto it = m_sounds.find(id);
        if (it == m_sounds.end())
            continue;
        Entry entry = it.value();
        m_sounds.erase(it);
        entry.effect->stop();
        release(entry);
        emit stopped(id, entry.source);
    }
}

QList<SoundEffectPlayer::Sound> SoundEffectPlayer::playing() const
{
    QList<Sound> list;
    for (auto it = m_sounds.cbegin(); it != m_sounds.cend(); ++it)
        list.append({it.key(), it->source, it->volume});
    std::sort(list.begin(), list.end(), [](const Sound &a, const Sound &b) { return a.id < b.id; });
    return list;
}

void SoundEffectPlayer::finish(int id)
{
    auto it = m_sounds.find(id);
    if (it == m_sounds.end())
        return;
    Entry entry = it.value();
    m_sounds.erase(it);
    release(entry);
    emit finished(id, entry.source);
}

void SoundEffectPlayer::release(Entry &entry)
{
    Ticker::instance().cancel(entry.expiry);
    entry.effect->disconnect(this);
    // Its own signal may be on the stack (finish from playingChanged).
    entry.effect->deleteLater();
    entry.effect = nullptr;
}
