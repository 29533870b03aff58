#pragma once

#include <QString>

// One race track, made from an entry of the race definitions and never changed.
class Track
{
public:
    Track(QString name, double time, double finalInterval)
        : m_name(std::move(name)), m_time(time), m_finalInterval(finalInterval) {}

    const QString &name() const { return m_name; }
    double time() const { return m_time; }
    double finalInterval() const { return m_finalInterval; }

private:
    QString m_name;
    double m_time;
    double m_finalInterval;
};
