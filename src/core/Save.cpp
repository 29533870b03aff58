/*
 * Reads and writes the settings through one shared store, opened by init() or by the first
 * accessor that needs it. A new store is seeded with defaults, and later openings leave the stored
 * values alone.
 */
#include "Save.h"

#include "platform/io/KeyValueStore.h"

#include <memory>

namespace {

const QString STORE_NAME = QStringLiteral("bramble_data");
std::unique_ptr<KeyValueStore> s_store;

} // namespace

void Save::init()
{
    s_store = std::make_unique<KeyValueStore>(STORE_NAME);
    // The language key doubles as the mark of a seeded store: once it exists, no default is
    // written over a saved value.
    if (!s_store->contains(QStringLiteral("language"))) {
        s_store->setText(QStringLiteral("language"), DEFAULT_LANGUAGE);
        s_store->setReal(QStringLiteral("volume"), 1);
        for (int track = 1; track <= TRACKS; ++track)
            s_store->setInteger(bestScoreKey(track), 0);
        s_store->setInteger(QStringLiteral("sending"), 1);
    }
    s_store->flush();
}

bool Save::isOpen()
{
    return s_store != nullptr;
}

KeyValueStore &Save::store()
{
    // Opening on demand means an accessor works before init() and again after closeForTesting().
    if (!s_store)
        init();
    return *s_store;
}

void Save::closeForTesting()
{
    s_store.reset();
}

QString Save::language() { return store().text(QStringLiteral("language")); }
void Save::setLanguage(const QString &value) { store().setText(QStringLiteral("language"), value); }
double Save::volume() { return store().real(QStringLiteral("volume")); }
void Save::setVolume(double value) { store().setReal(QStringLiteral("volume"), value); }

QString Save::bestScoreKey(int track)
{
    // Track 2 gives "map2score"; tracks 0 and 4 give an empty key, which both score methods test
    // before touching the store.
    if (track < 1 || track > TRACKS)
        return {};
    return QStringLiteral("map%1score").arg(track);
}

int Save::bestScore(int track)
{
    const QString key = bestScoreKey(track);
    return key.isEmpty() ? 0 : int(store().integer(key));
}

void Save::setBestScore(int track, int score)
{
    const QString key = bestScoreKey(track);
    if (!key.isEmpty())
        store().setInteger(key, score);
}

bool Save::sending()
{
    return !store().contains(QStringLiteral("sending")) || store().integer(QStringLiteral("sending")) != 0;
}
void Save::setSending(bool on) { store().setInteger(QStringLiteral("sending"), on ? 1 : 0); }
