#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// Loads a text file (frame data, mostly) and signals complete with the text in data(), or
// ioError. Completion always comes after load() has returned. metaData refers back to the
// loader's owner, so one handler can serve many loaders.
class JSONLoader : public QObject
{
    Q_OBJECT
public:
    explicit JSONLoader(QObject *parent = nullptr) : QObject(parent) {}

    QPointer<QObject> metaData;

    // path: relative to the app's installed folder, or absolute.
    void load(const QString &path);
    const QString &data() const { return m_data; }

signals:
    void complete();
    void ioError(const QString &reason);

private:
    void read();

    QString m_path;
    QString m_data;
};
