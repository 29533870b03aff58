#include "Storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString Storage::privateDir()
{
    QString dir = qEnvironmentVariable("BRAMBLE_STORAGE");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir;
}

QString Storage::appDir()
{
    const QString fromEnv = qEnvironmentVariable("BRAMBLE_APP_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (QDir(exeDir).exists(QStringLiteral("xml")))
        return exeDir;
    return QStringLiteral(BRAMBLE_BUILD_APP_DIR);
}

QString Storage::appFile(const QString &relative)
{
    return QDir(appDir()).filePath(relative);
}

QString Storage::privateFile(const QString &relative)
{
    return QDir(privateDir()).filePath(relative);
}
