#pragma once

#include <QObject>
#include <QString>

// The shape the app's file loaders share: load(path) returns at once, the file is read on later
// turns of the event loop, and complete or ioError (with the reason) follows. A relative path
// is resolved against the app's installed folder.
class FileLoader : public QObject
{
    Q_OBJECT
public:
    explicit FileLoader(QObject *parent = nullptr) : QObject(parent) {}

    void load(const QString &path);
    // The resolved path of the last load.
    const QString &path() const { return m_path; }

signals:
    void complete();
    void ioError(const QString &reason);

protected:
    // Called before the first read of a load (a loader resets what it kept from the last one).
    virtual void begin() {}
    // Called on a later turn; emits complete or ioError, or calls readLater() to go on.
    virtual void read() = 0;
    void readLater();

private:
    QString m_path;
};
