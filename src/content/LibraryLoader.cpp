/*
 * Gathers the file in m_bytes, one slice per read() call, with readLater() asking for the next
 * call, and decodes once the end is reached. begin() clears what an earlier load left.
 */
#include "LibraryLoader.h"

void LibraryLoader::begin()
{
    m_loaded = false;
    m_bytes.clear();
    m_file.close();
    m_file.setFileName(path());
}

void LibraryLoader::read()
{
    // Opens on the first pass only; later passes continue from the file's current position.
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
        failWith(QStringLiteral("cannot open ") + m_file.fileName());
        return;
    }
    m_bytes += m_file.read(sliceBytes);
    if (!m_file.atEnd()) {
        readLater();
        return;
    }
    m_file.close();
    QString error;
    std::optional<LibraryData> library = LibraryFile::read(m_bytes, &error);
    m_bytes.clear();
    if (!library) {
        failWith(m_file.fileName() + QStringLiteral(": ") + error);
        return;
    }
    m_library = std::move(*library);
    m_loaded = true;
    emit complete();
}

void LibraryLoader::failWith(const QString &reason)
{
    m_file.close();
    emit ioError(reason);
}
