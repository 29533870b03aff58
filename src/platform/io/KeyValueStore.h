#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A named persistent store of typed values (text, real, integer, or a JSON value) kept as
// one file in the private storage folder. Every write is saved at once and atomically, so a
// killed process leaves either the old or the new file.
class KeyValueStore
{
public:
    explicit KeyValueStore(const QString &name);

    const QString &name() const { return m_name; }
    QString path() const;

    bool contains(const QString &key) const { return m_values.contains(key); }
    QString text(const QString &key) const { return m_values.value(key).toString(); }
    double real(const QString &key) const { return m_values.value(key).toDouble(0); }
    qint64 integer(const QString &key) const { return m_values.value(key).toInteger(0); }
    QJsonValue value(const QString &key) const { return m_values.value(key); }

    void setText(const QString &key, const QString &value) { set(key, value); }
    void setReal(const QString &key, double value) { set(key, value); }
    void setInteger(const QString &key, qint64 value) { set(key, value); }
    void set(const QString &key, const QJsonValue &value);
    void remove(const QString &key);

    // Writes the store to the device; returns false when the write failed (values stay in memory).
    bool flush();
    // Reads the file again (as another run would see it).
    void reload();

private:
    QString m_name;
    QJsonObject m_values;
};
