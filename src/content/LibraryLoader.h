#pragma once

#include "LibraryFile.h"

#include <QFile>
#include <QObject>
#include <QPointer>

// The content loader of one asset library file. It reads the file a slice per pass of the
// event loop, so several libraries load side by side on the one thread, then decodes it and
// signals complete (or ioError, with the reason). metaData refers back to the loader's owner.
class LibraryLoader : public QObject
{
    Q_OBJECT
public:
    explicit LibraryLoader(QObject *parent = nullptr) : QObject(parent) {}

    QPointer<QObject> metaData;

    // path: relative to the app's installed folder, or absolute.
    void load(const QString &path);
    // Hands the decoded library over (once).
    LibraryData takeLibrary() { return std::move(m_library); }
    bool isLoaded() const { return m_loaded; }

    // Bytes read per pass (tests make it small to see loads interleave).
    static inline qint64 sliceBytes = 256 * 1024;

signals:
    void complete();
    void ioError(const QString &reason);

private:
    void readSlice();
    void failWith(const QString &reason);

    QFile m_file;
    QByteArray m_bytes;
    LibraryData m_library;
    bool m_loaded = false;
};
