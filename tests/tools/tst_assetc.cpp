/*
 * Runs the asset compiler as a separate process and judges it by its exit code, its standard error
 * and the file it leaves behind. A table of small SVG documents feeds the refusal test: each is
 * written to a temporary library folder and compiled, and must give exit code 1, a message
 * pointing at the fault, and no output. The other test asks for a listing of the scenes library
 * and looks for symbols and their children in the text. Both go through run(), which needs the
 * built tool at the path that assetc() returns.
 */
#include "platform/io/Storage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The asset compiler as the build runs it: refusing art that breaks the conventions, and
// listing what the shipped libraries hold.
class TestAssetc : public QObject
{
    Q_OBJECT

    static QString assetc() { return Storage::appFile(QStringLiteral("tools/assetc/assetc")); }

    // Overwrites both out and err. A crash gives -1, which neither test expects, so a compiler
    // that crashes on bad art cannot pass for one that refused it with 1.
    static int run(const QStringList &args, QString *out, QString *err)
    {
        QProcess process;
        process.start(assetc(), args);
        process.waitForFinished(30000);
        *out = QString::fromUtf8(process.readAllStandardOutput());
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private slots:
    void refusesBrokenArt_data()
    {
        // The svg element is left open here, so each row that wants well-formed XML has to close
        // it. Binding the b prefix lets the marks parse as namespaced attributes.
        const QString head = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:b=\"https://bramble.example/ns/art\">");
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("reason");
        // Spelled out in full because head would supply the very namespace that this row has to
        // lack.
        QTest::newRow("no namespace") << "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>"
                                      << "<svg>" << "xmlns:b";
        // There is no element tag to look for here, so the element column is just ": ", which the
        // required message prefix already contains.
        QTest::newRow("not XML") << head + "<rect>" << ": " << "";
        QTest::newRow("unknown mark") << head + "<rect id=\"r\" b:colour=\"red\" width=\"5\" height=\"5\"/></svg>"
                                      << "<rect id=\"r\">" << "unknown mark b:colour";
        QTest::newRow("text outside a field") << head + "<g id=\"g1\"><text id=\"t\">Hi</text></g></svg>"
                                              << "<text id=\"t\">" << "text field";
        QTest::newRow("colour off the palette") << head + "<rect id=\"r\" fill=\"#123456\" width=\"5\" height=\"5\"/></svg>"
                                                << "<rect id=\"r\">" << "#123456 is not in the palette";
        // After frame 1 the next must be 2, so the group marked 3 is the one the message has to
        // name.
        QTest::newRow("frames out of order") << head + "<g b:frame=\"1\"/><g id=\"f\" b:frame=\"3\"/></svg>"
                                             << "<g id=\"f\">" << "where 2 was expected";
        QTest::newRow("field without size") << head + "<rect id=\"label\" b:kind=\"text\" width=\"50\" height=\"20\"/></svg>"
                                            << "<rect id=\"label\">" << "b:size";
        QTest::newRow("field with an unknown vertical alignment")
            << head + "<rect id=\"label\" b:kind=\"text\" b:size=\"20\" b:valign=\"bottom\" width=\"50\" height=\"20\"/></svg>"
            << "<rect id=\"label\">" << "b:valign must be top or middle";
        QTest::newRow("field without name") << head + "<rect b:kind=\"text\" b:size=\"20\" width=\"50\" height=\"20\"/></svg>"
                                            << "<rect>" << "needs an id";
        QTest::newRow("marked part inside a drawing") << head + "<g id=\"art\"><g id=\"btn\" b:kind=\"button\"/></g></svg>"
                                                      << "<g id=\"btn\">" << "directly in a frame";
        QTest::newRow("unknown symbol") << head + "<g id=\"pal\" b:symbol=\"Nobody\"/></svg>"
                                        << "<g id=\"pal\">" << "unknown symbol 'Nobody'";
        // Broken is the name of the file the test writes, so the symbol itself is known and the
        // skew is what gets reported.
        QTest::newRow("skewed instance") << head + "<g id=\"k\" b:symbol=\"Broken\" transform=\"skewX(30)\"/></svg>"
                                         << "<g id=\"k\">" << "not skewed";
        // Without b:frame groups the drawing has the single frame 1, so the range 2-5 falls
        // outside 1-1.
        QTest::newRow("frames range") << head + "<rect id=\"r\" b:frames=\"2-5\" width=\"5\" height=\"5\"/></svg>"
                                      << "<rect id=\"r\">" << "outside frames 1-1";
    }
    void refusesBrokenArt()
    {
        QFETCH(QString, svg);
        QFETCH(QString, element);
        QFETCH(QString, reason);
        // A fresh folder for each row, deleted when the row ends, so no lib.bal from an earlier
        // row can upset the last check.
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("lib")));
        QFile file(dir.filePath(QStringLiteral("lib/Broken.svg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(svg.toUtf8());
        // Closing flushes the text to disk before the compiler, another process, reads it.
        file.close();
        QString out, err;
        const int code = run({QStringLiteral("compile"), dir.filePath(QStringLiteral("lib")), dir.filePath(QStringLiteral("lib.bal")),
                              QStringLiteral(BRAMBLE_SOURCE_DIR "/art/palette.gpl")}, &out, &err);
        QCOMPARE(code, 1);
        QVERIFY2(err.startsWith(QStringLiteral("assetc: Broken.svg: line ")) && err.contains(element), qPrintable(err));
        QVERIFY2(err.contains(reason), qPrintable(err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("lib.bal"))));
    }

    void listsTheSceneSymbolsWithTheirChildren()
    {
        QString out, err;
        QCOMPARE(run({QStringLiteral("--list"), QStringLiteral("scenes"), Storage::appFile(QStringLiteral("assets"))}, &out, &err), 0);
        for (const char *symbol : {"SplashScreenMC", "MenuScreenMC", "SettingsBtn", "HomeBtn", "BackBtn", "InfoBtn",
                                   "CloseBtn2", "LoaderScreen", "GenericMessage", "TandCMC"})
            QVERIFY2(out.contains(QRegularExpression(QStringLiteral("^%1  frames=").arg(symbol), QRegularExpression::MultilineOption)), symbol);
        QVERIFY(out.contains(QStringLiteral("SettingsBtn  frames=1  button")));
        // Indentation shows the depth: two spaces for a symbol's child, four for the parts inside
        // that child, as with the label and button below.
        QVERIFY(out.contains(QStringLiteral("  poll_mc  clip")));
        QVERIFY(out.contains(QStringLiteral("    poll_btn_lbl  text")));
        QVERIFY(out.contains(QStringLiteral("    poll_button  button")));
        QVERIFY(out.contains(QStringLiteral("  message_txt  text html")));
        // At least three frames are needed: frames=5 passes, frames=2 does not.
        QVERIFY(out.contains(QRegularExpression(QStringLiteral("confirm_btn  button  frames=[3-9]"))));
    }
};

QTEST_MAIN(TestAssetc)
#include "tst_assetc.moc"
