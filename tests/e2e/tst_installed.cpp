// The installed app: `cmake --install` of the app component into a temporary prefix, the prefix
// moved, and the program started from there with the build folder hidden from it (a private
// mount namespace lays an empty folder over it), so that everything it shows comes from the
// prefix: the menu with its art and texts, and the web-view module (the poll is not dimmed).
#include "AppSession.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QStandardPaths>
#include <QtTest>

class TestInstalled : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first: the app is gone before the folder it runs
    // from is removed.
    std::unique_ptr<AppSession> m_app;
    bool m_hidden = false;

private slots:
    void initTestCase()
    {
        // The folder holding the app's binary plays two parts: cmake installs from it, and later
        // it is the mount point of the empty folder.
        const QString build = QFileInfo(QStringLiteral(BRAMBLE_APP_BIN)).absolutePath();
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        QVERIFY(!cmake.isEmpty());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(cmake, {"--install", build, "--prefix", m_dir.filePath("staged"), "--component", "app"});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
        // A path fixed at install time would point into "staged", which no longer exists after
        // this.
        QVERIFY(QDir().rename(m_dir.filePath("staged"), m_dir.filePath("moved")));
        const QString program = m_dir.filePath("moved/bin/bramble");
        QVERIFY(QFileInfo(program).isExecutable());

        AppSession::Options options;
        options.screen = QStringLiteral("1024x768");
        // A trial run of `true` in a new mount namespace. It fails where the right to make one is
        // missing, and also where there is no unshare program to start.
        QProcess probe;
        probe.start(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "true"});
        m_hidden = probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        if (m_hidden) {
            options.program = QStringLiteral("unshare");
            // For sh -c the first extra argument is $0 (the build folder) and the second is $1
            // (the program). The && keeps the app from starting when the mount fails, and exec
            // puts the app in the shell's place, so the session's process is the app itself.
            options.arguments = {"--mount", "--propagation", "private", "sh", "-c",
                                 "mount -t tmpfs bramble-hidden \"$0\" && exec \"$1\"", build, program};
        } else {
            qWarning("no private mount namespace here: the build folder stays visible to the app");
            options.program = program;
        }
        m_app = std::make_unique<AppSession>(options);
        QVERIFY2(m_app->start(), qPrintable(m_app->errorString()));
        QVERIFY2(m_app->waitForScreen(QStringLiteral("MenuScreen"), 60000), qPrintable(m_app->errorString()));
    }
    void cleanupTestCase()
    {
        // Still null when initTestCase failed before it made the session.
        if (m_app)
            QVERIFY(m_app->quit());
    }

    void menuWithArtAndTexts()
    {
        const QJsonObject label = m_app->send({{"cmd", "wait"}, {"name", "about_btn_lbl"}, {"timeout_ms", 10000}});
        QVERIFY2(label.value("ok").toBool(), qPrintable(AppSession::text(label)));
        const QJsonArray found = m_app->send({{"cmd", "find"}, {"name", "about_btn_lbl"}}).value("nodes").toArray();
        QVERIFY(!found.isEmpty());
        QCOMPARE(found[0].toObject().value("text").toString(), QStringLiteral("Amdanom ni"));

        const QString file = m_dir.filePath("menu.png");
        const QJsonObject shot = m_app->send({{"cmd", "snapshot"}, {"file", file}});
        QVERIFY2(shot.value("ok").toBool(), qPrintable(AppSession::text(shot)));
        const QImage image(file);
        QCOMPARE(image.size(), QSize(1024, 768));
        // Only the balance of the channels is compared, near the top edge and in the lower left,
        // so small differences in scaling do not matter.
        const QColor sky = image.pixelColor(512, 5);
        const QColor grass = image.pixelColor(300, 600);
        QVERIFY2(sky.blue() > sky.red() && grass.green() > grass.red(), qPrintable(sky.name() + " " + grass.name()));
    }

    void webViewModuleFromThePrefix()
    {
        // Both checks look for lines that must be absent, so they count only because initTestCase
        // has already waited for the menu.
        QVERIFY2(!m_app->log().contains(QStringLiteral("'poll_mc' is dimmed")), qPrintable(m_app->log()));
        QVERIFY2(!m_app->log().contains(QStringLiteral("No web-view module")), qPrintable(m_app->log()));
    }
};

QTEST_GUILESS_MAIN(TestInstalled)
#include "tst_installed.moc"
