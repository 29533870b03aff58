#include "JSONLoader.h"

#include "platform/Storage.h"

#include <QDir>
#include <QFile>

void JSONLoader::load(const QString &path)
{
    m_path = QDir::isAbsolutePath(path) ? path : Storage::appFile(path);
    QMetaObject::invokeMethod(this, &JSONLoader::read, Qt::QueuedConnection);
}

void JSONLoader::read()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        emit ioError(QStringLiteral("cannot open ") + m_path);
        return;
    }
    m_data = QString::fromUtf8(file.readAll());
    emit complete();
}
