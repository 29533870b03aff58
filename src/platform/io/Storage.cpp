/*
 * Builds paths under two base folders, the private one for writing and the app's own for shipped
 * files. Both folders are worked out again on each call, so a changed environment variable counts
 * from the next call on.
 */
#include "Storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#ifndef BRAMBLE_APP_SHARE_FROM_BIN
#define BRAMBLE_APP_SHARE_FROM_BIN "../share/bramble"
#endif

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
    // Installed: bin/../share/bramble, found from the program's own path so a moved prefix works.
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/" BRAMBLE_APP_SHARE_FROM_BIN));
    // The xml folder marks a real app folder; a path from the environment is taken without this
    // test.
    if (QDir(installed).exists(QStringLiteral("xml")))
        return installed;
    if (QDir(exeDir).exists(QStringLiteral("xml")))
        return exeDir;
    return QStringLiteral(BRAMBLE_BUILD_APP_DIR);
}

QString Storage::appFile(const QString &relative)
{
    // filePath() returns an absolute argument unchanged.
    return QDir(appDir()).filePath(relative);
}

QString Storage::privateFile(const QString &relative)
{
    return QDir(privateDir()).filePath(relative);
}
