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
    if (!s_store->contains(QStringLiteral("language"))) {
        s_store->setText(QStringLiteral("language"), DEFAULT_LANGUAGE);
        s_store->setReal(QStringLiteral("volume"), 1);
        s_store->setInteger(QStringLiteral("map1score"), 0);
        s_store->setInteger(QStringLiteral("map2score"), 0);
        s_store->setInteger(QStringLiteral("map3score"), 0);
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
int Save::map1score() { return int(store().integer(QStringLiteral("map1score"))); }
void Save::setMap1score(int value) { store().setInteger(QStringLiteral("map1score"), value); }
int Save::map2score() { return int(store().integer(QStringLiteral("map2score"))); }
void Save::setMap2score(int value) { store().setInteger(QStringLiteral("map2score"), value); }
int Save::map3score() { return int(store().integer(QStringLiteral("map3score"))); }
void Save::setMap3score(int value) { store().setInteger(QStringLiteral("map3score"), value); }
bool Save::sending()
{
    return !store().contains(QStringLiteral("sending")) || store().integer(QStringLiteral("sending")) != 0;
}
void Save::setSending(bool on) { store().setInteger(QStringLiteral("sending"), on ? 1 : 0); }
