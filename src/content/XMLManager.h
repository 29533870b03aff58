#pragma once

#include "platform/io/XmlLoader.h"

#include <QObject>
#include <QString>

// Loads one XML document (such as the race definitions) through the platform's XML loader and
// keeps it. There is no error path: a missing or broken document never completes (a diagnostic
// line says why).
class XMLManager : public QObject
{
    Q_OBJECT
public:
    explicit XMLManager(const QString &loc, QObject *parent = nullptr);

    const QString &location() const { return m_location; }
    // Starts loading; complete() follows on a later turn of the event loop.
    void load();
    // The parsed document; empty before completion.
    XmlDocument xml() const { return m_xml; }

signals:
    void complete();

private:
    void makeLoader();

    QString m_location;
    XmlLoader *m_loader = nullptr;
    XmlDocument m_xml;
};
