/*
 * Keeps the values as one JSON object in memory, filled by reload() at construction and written
 * out whole by flush() after each change.
 */
#include "KeyValueStore.h"

#include "Storage.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

KeyValueStore::KeyValueStore(const QString &name) : m_name(name)
{
    reload();
}

QString KeyValueStore::path() const
{
    return Storage::privateFile(m_name + QStringLiteral(".json"));
}

void KeyValueStore::reload()
{
    // Emptied first, so a missing or unparsable file gives an empty store.
    m_values = {};
    QFile file(path());
    if (file.open(QIODevice::ReadOnly))
        m_values = QJsonDocument::fromJson(file.readAll()).object();
}

void KeyValueStore::set(const QString &key, const QJsonValue &value)
{
    m_values.insert(key, value);
    flush();
}

void KeyValueStore::remove(const QString &key)
{
    m_values.remove(key);
    flush();
}

bool KeyValueStore::flush()
{
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    // commit() also fails after an earlier write error, so write() needs no check.
    return file.commit();
}
