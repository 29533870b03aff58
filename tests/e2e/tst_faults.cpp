// A programming error thrown from a touch's handler, far from any screen switch, ends on the
// error screen with a diagnostic line instead of aborting the app. The fault comes from an
// installation whose scene library lacks a page of the photo instructions, which the camera
// screen takes only when its instructions button is pressed.
#include "AppSession.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Links every entry of from into to, except those named in skip (relative paths), descending
// into the folders that hold a skipped entry.
bool linkTree(const QString &from, const QString &to, const QStringList &skip, const QString &relative = {})
{
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString path = relative.isEmpty() ? entry.fileName() : relative + '/' + entry.fileName();
        if (skip.contains(path))
            continue;
        const bool holdsSkipped = std::any_of(skip.begin(), skip.end(), [&](const QString &s) { return s.startsWith(path + '/'); });
        if (holdsSkipped) {
            if (!linkTree(entry.filePath(), to + '/' + entry.fileName(), skip, path))
                return false;
        } else if (!QFile::link(entry.filePath(), to + '/' + entry.fileName())) {
            return false;
        }
    }
    return true;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
private slots:
    void anErrorInATouchEndsOnTheErrorScreen()
    {
        const QString build = QFileInfo(QStringLiteral(BRAMBLE_APP_BIN)).absolutePath();
        QTemporaryDir install;
        QTemporaryDir art;
        QVERIFY(linkTree(build + "/xml", install.filePath("xml"), {}));
        QVERIFY(linkTree(build + "/plugins", install.filePath("plugins"), {}));
        QVERIFY(linkTree(build + "/assets", install.filePath("assets"), {"libraries/scenes.bal"}));
        QVERIFY(linkTree(BRAMBLE_SOURCE_DIR "/art/scenes", art.path(), {"CameraInfo3.svg"}));
        QProcess assetc;
        assetc.start(build + "/tools/assetc/assetc", {"compile", art.path(), install.filePath("assets/libraries/scenes.bal"),
                                                       BRAMBLE_SOURCE_DIR "/art/palette.gpl"});
        QVERIFY(assetc.waitForFinished(60000));
        QVERIFY2(assetc.exitCode() == 0, assetc.readAllStandardError().constData());

        AppSession::Options options;
        options.language = QStringLiteral("en");
        options.environment.insert("BRAMBLE_APP_DIR", install.path());
        options.environment.insert("BRAMBLE_CAMERA", build + "/assets/photos/dog_photo_1.jpg");
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QJsonObject reply = app.tapWhenReady("MenuScreen/MenuScreenMC/pimp_mc/pimp_button");
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        QVERIFY2(app.waitForScreen("CameraScreen"), qPrintable(app.errorString()));
        reply = app.tapWhenReady("CameraScreen/CameraInstrucBtn");
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));

        QVERIFY2(app.waitForScreen("StartupErrorScreen", 10000), qPrintable(app.errorString() + app.log().right(2000)));
        QVERIFY(app.isRunning());
        QVERIFY(app.log().contains("[ CallbackGuard ] Error in a release: A symbol with the name 'CameraInfo3' does not exist"));
        // The broken screen is gone: nothing of it is left to fail again.
        QVERIFY(app.send({{"cmd", "find"}, {"name", "CameraInstrucBtn"}}).value("nodes").toArray().isEmpty());
        QVERIFY(app.quit());
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
