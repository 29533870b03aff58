/*
 * Reads the whole file in one pass and stores its text before emitting complete().
 */
#include "JSONLoader.h"

#include <QFile>

void JSONLoader::read()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) {
        emit ioError(QStringLiteral("cannot open ") + path());
        return;
    }
    m_data = QString::fromUtf8(file.readAll());
    emit complete();
}
