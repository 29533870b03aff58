#pragma once

#include "FileLoader.h"
#include "LibraryFile.h"

#include <QFile>

// The content loader of one asset library file. It reads the file a slice per pass of the
// event loop, so several libraries load side by side on the one thread, then decodes it and
// signals complete (or ioError, with the reason).
class LibraryLoader : public FileLoader
{
    Q_OBJECT
public:
    explicit LibraryLoader(QObject *parent = nullptr) : FileLoader(parent) {}

    // Hands the decoded library over (once).
    LibraryData takeLibrary() { return std::move(m_library); }
    bool isLoaded() const { return m_loaded; }

    // Bytes read per pass (tests make it small to see loads interleave).
    static inline qint64 sliceBytes = 256 * 1024;

protected:
    void begin() override;
    void read() override;

private:
    void failWith(const QString &reason);

    QFile m_file;
    QByteArray m_bytes;
    LibraryData m_library;
    bool m_loaded = false;
};
