#include "FileLoader.h"

#include "platform/io/Storage.h"

#include <QDir>

void FileLoader::load(const QString &path)
{
    m_path = QDir::isAbsolutePath(path) ? path : Storage::appFile(path);
    begin();
    // Reading happens in later passes: load() always returns before completion.
    readLater();
}

void FileLoader::readLater()
{
    QMetaObject::invokeMethod(this, &FileLoader::read, Qt::QueuedConnection);
}
