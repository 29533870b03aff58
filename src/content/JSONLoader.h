#pragma once

#include "FileLoader.h"

// Loads a text file (frame data, mostly) and signals complete with the text in data(), or
// ioError. Completion always comes after load() has returned.
class JSONLoader : public FileLoader
{
    Q_OBJECT
public:
    explicit JSONLoader(QObject *parent = nullptr) : FileLoader(parent) {}

    const QString &data() const { return m_data; }

protected:
    void read() override;

private:
    QString m_data;
};
