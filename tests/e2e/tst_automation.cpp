// The automation channel, against the real app on a virtual display: the protocol's answers to
// good and bad requests, and a script's walk through the menu (tap the presenter, hear the
// welcome, read the tree, take a snapshot, quit).
#include "AppSession.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

// Drives one running app through its automation channel and checks the JSON that comes back. Qt
// Test runs the slots in the order they are declared, and they share m_app, so a slot starts from
// the screen the one before it left. The order therefore matters: the refused tap must come while
// the presenter is still below the window, the reply table expects the menu and untouched saved
// data, and quitting comes last because it ends the app the others talk to. Requests go through
// send() or, for raw text, sendLine(), and the checks read fields of the returned object.
class TestAutomation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void presenterOutsideTheWindowAtFirst();
    void replies_data();
    void replies();
    void tapOnPresenterPlaysWelcome();
    void treeNamesEveryNode();
    void findListsVisibleFirst();
    void snapshotShowsTheWindow();
    void dragAndKeysKeepTheMenu();
    void treeCutsNodesToWhatShows();
    void secondClientIsServedAfterTheFirst();
    void quitEndsTheApp();

private:
    static void collectNodes(const QJsonObject &node, QList<QJsonObject> &into);
    // Built with default options, so the window is 1024x768 and the language is the app's own
    // first choice, Welsh. The expected stage size, the language "cy" and the Welsh label text
    // below rest on this.
    AppSession m_app;
    // Takes the snapshot files and is deleted with them when the test object goes.
    QTemporaryDir m_dir;
};

// A failure here makes Qt Test skip the other slots, which would have no app to talk to.
void TestAutomation::initTestCase()
{
    QVERIFY2(m_app.start(), qPrintable(m_app.errorString()));
    // The port was picked at run time, so the expected log line is built from port().
    QVERIFY2(m_app.log().contains(QStringLiteral("[ Automation ] listening on 127.0.0.1:%1").arg(m_app.port())),
             qPrintable(m_app.log()));
    QVERIFY2(m_app.waitForScreen(QStringLiteral("SplashScreen")), qPrintable(m_app.errorString()));
}

// The presenter starts below the bottom edge and rises a second after the menu appears: a tap
// before that is refused, as a finger could not reach it.
void TestAutomation::presenterOutsideTheWindowAtFirst()
{
    // The tap must follow the menu's appearance at once. Any slow step put between them would let
    // the presenter arrive, and the tap would then succeed and play a sound.
    QVERIFY2(m_app.waitForScreen(QStringLiteral("MenuScreen")), qPrintable(m_app.errorString()));
    const QJsonObject reply = m_app.send({{"cmd", "tap"}, {"path", "MenuScreen/presenter"}});
    QCOMPARE(reply.value("ok").toBool(), false);
    QVERIFY2(reply.value("error").toString().contains("outside the window"), qPrintable(AppSession::text(reply)));
    // Nothing reached the app: no sound.
    QCOMPARE(m_app.send({{"cmd", "sounds"}}).value("played").toArray().size(), 0);
}

void TestAutomation::replies_data()
{
    QTest::addColumn<QByteArray>("request");
    // Only the listed fields are compared; further fields in a reply are accepted.
    QTest::addColumn<QByteArray>("expected"); // fields the reply must have, with these values
    QTest::addColumn<QString>("error");       // part of the error text, when ok is false

    // The raw string ends before a closing brace, so the request is cut-off JSON. With no id to be
    // read, the reply must still carry the key, with null.
    QTest::newRow("not JSON") << QByteArray(R"({"cmd": "screen")") << QByteArray(R"({"ok":false,"id":null})")
                              << "not a JSON object";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << QByteArray(R"({"ok":false})") << "not a JSON object";
    // The id comes back even in an error reply and keeps its JSON type: the number 7 here, the
    // string "a" in the next row.
    QTest::newRow("no cmd") << QByteArray(R"({"id": 7})") << QByteArray(R"({"ok":false,"id":7})") << "no \"cmd\"";
    QTest::newRow("unknown command") << QByteArray(R"({"cmd": "fly", "id": "a"})")
                                     << QByteArray(R"({"ok":false,"id":"a"})") << "unknown command 'fly'";
    QTest::newRow("missing argument") << QByteArray(R"({"cmd": "find"})") << QByteArray(R"({"ok":false})")
                                      << "'find' needs the argument 'name'";
    // Only x has the wrong type; y is a proper number, so the error must name x.
    QTest::newRow("mistyped argument") << QByteArray(R"({"cmd": "tap", "x": "1", "y": 2})")
                                       << QByteArray(R"({"ok":false})") << "'x' of 'tap' must be a number";
    QTest::newRow("tap without target") << QByteArray(R"({"cmd": "tap"})") << QByteArray(R"({"ok":false})")
                                        << "'tap' needs 'path', or 'x' and 'y'";
    QTest::newRow("drag with a bad point") << QByteArray(R"({"cmd": "drag", "from": [1], "to": [2, 3]})")
                                           << QByteArray(R"({"ok":false})") << "'from' of 'drag' must be [x, y]";
    QTest::newRow("tap on no node") << QByteArray(R"({"cmd": "tap", "path": "MenuScreen/nothing"})")
                                    << QByteArray(R"({"ok":false})") << "no node at 'MenuScreen/nothing'";
    // The 300 ms run out well within the 20000 ms that sendLine() waits by default, so the timeout
    // reported is the app's own and not a "client:" error.
    QTest::newRow("wait times out") << QByteArray(R"({"cmd": "wait", "screen": "PollScreen", "timeout_ms": 300})")
                                    << QByteArray(R"({"ok":false,"screen":"MenuScreen"})")
                                    << "timed out after 300 ms waiting for screen 'PollScreen'; the current screen is 'MenuScreen'";
    QTest::newRow("wait without target") << QByteArray(R"({"cmd": "wait"})") << QByteArray(R"({"ok":false})")
                                         << "'wait' needs 'screen' or 'name'";
    QTest::newRow("unknown key") << QByteArray(R"({"cmd": "key", "key": "Nope"})") << QByteArray(R"({"ok":false})")
                                 << "unknown key 'Nope'";
    // The button does exist, as treeNamesEveryNode() checks, so the refusal is about the kind of
    // node and not about a missing path.
    QTest::newRow("type into a button") << QByteArray(R"({"cmd": "type", "path": "MenuScreen/SettingsBtn", "text": "hi"})")
                                        << QByteArray(R"({"ok":false})") << "is not an input text field";
    QTest::newRow("snapshot into no folder") << QByteArray(R"({"cmd": "snapshot", "file": "/nonexistent/dir/a.png"})")
                                             << QByteArray(R"({"ok":false})") << "cannot write";
    QTest::newRow("screen") << QByteArray(R"({"cmd": "screen", "id": 1})")
                            << QByteArray(R"({"ok":true,"id":1,"screen":"MenuScreen","stage":[1024,768],"language":"cy","webview":null})")
                            << QString();
    // Holds only with fresh storage and before anything has been played or scored. The two
    // literals join into one object at the comma that ends the first.
    QTest::newRow("state on a first start")
        << QByteArray(R"({"cmd": "state"})")
        << QByteArray(R"({"ok":true,"language":"cy","volume":1,"map1score":0,"map2score":0,"map3score":0,)"
                      R"("currentTrack":null,"dogID":0,"score":null,"best_score":false,"mic":false,"back_screen":""})")
        << QString();
    // With the screen already showing, even a timeout of 0 must succeed.
    QTest::newRow("wait for a shown screen") << QByteArray(R"({"cmd": "wait", "screen": "MenuScreen", "timeout_ms": 0})")
                                             << QByteArray(R"({"ok":true,"screen":"MenuScreen"})") << QString();
}

// Runs once for each row of replies_data().
void TestAutomation::replies()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, expected);
    QFETCH(QString, error);
    // Sent as raw bytes, because some rows are not JSON objects and could not be passed to send().
    const QJsonObject reply = m_app.sendLine(request);
    const QJsonObject want = QJsonDocument::fromJson(expected).object();
    // Mistyped expected JSON parses to an empty object, and the loop would then check nothing and
    // pass.
    QVERIFY(!want.isEmpty());
    for (auto it = want.begin(); it != want.end(); ++it) {
        // Reports a missing field as missing, rather than as a wrong value; this matters most for
        // fields expected to be null.
        QVERIFY2(reply.contains(it.key()), qPrintable(QStringLiteral("no '%1' in %2").arg(it.key(), AppSession::text(reply))));
        QVERIFY2(reply.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("'%1' in %2").arg(it.key(), AppSession::text(reply))));
    }
    // Rows for successful requests leave the error text empty and skip this check.
    if (!error.isEmpty())
        QVERIFY2(reply.value("error").toString().contains(error), qPrintable(AppSession::text(reply)));
    // Whatever came before, the channel still answers.
    QVERIFY(m_app.send({{"cmd", "screen"}}).value("ok").toBool());
}

void TestAutomation::tapOnPresenterPlaysWelcome()
{
    // The presenter needs time to rise into the window. The 10000 ms stay below the 20000 ms of
    // send(), so a failure arrives as the app's own reply.
    QJsonObject reply = m_app.send({{"cmd", "wait"}, {"name", "presenter"}, {"timeout_ms", 10000}});
    QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
    reply = m_app.send({{"cmd", "tap"}, {"path", "MenuScreen/presenter"}, {"id", 42}});
    QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
    QCOMPARE(reply.value("id").toInt(), 42);
    QCOMPARE(reply.value("target").toString(), QStringLiteral("MenuScreen/presenter"));

    // Asked without a pause after the tap, so this relies on the tap having been handled by the
    // time its reply arrives.
    const QJsonArray played = m_app.send({{"cmd", "sounds"}}).value("played").toArray();
    QVERIFY(!played.isEmpty());
    // The newest entry is last; earlier sounds in the list do not matter.
    const QJsonObject last = played.last().toObject();
    QCOMPARE(last.value("sound").toString(), QStringLiteral("welcome"));
    QCOMPARE(last.value("stopped_others").toBool(), true);
    QCOMPARE(last.value("volume").toDouble(), 1.0);
    QVERIFY(last.value("at_ms").toDouble() > 0);
}

// Flattens a tree depth first, a parent before its children. A node without "children" gives an
// empty array, which ends the recursion.
void TestAutomation::collectNodes(const QJsonObject &node, QList<QJsonObject> &into)
{
    into.append(node);
    for (const QJsonValue &child : node.value("children").toArray())
        collectNodes(child.toObject(), into);
}

void TestAutomation::treeNamesEveryNode()
{
    const QJsonObject reply = m_app.send({{"cmd", "tree"}});
    QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
    QList<QJsonObject> nodes;
    collectNodes(reply.value("root").toObject(), nodes);
    QHash<QString, QJsonObject> byPath;
    for (const QJsonObject &node : nodes) {
        const QString path = node.value("path").toString();
        const QString name = node.value("name").toString();
        // A path ends in the node's name, or in #index for an unnamed node.
        if (!path.isEmpty())
            QVERIFY2(path.endsWith(name.isEmpty() ? QStringLiteral("#") : name) || (name.isEmpty() && path.contains('#')),
                     qPrintable(path));
        // Two named nodes must not share a path, since a path is how a request picks its target.
        // Unnamed nodes are let through, and the later one replaces the earlier in byPath.
        QVERIFY2(!byPath.contains(path) || name.isEmpty(), qPrintable("two nodes at " + path));
        byPath.insert(path, node);
        QCOMPARE(node.value("rect").toArray().size(), 4);
    }
    // Nodes made from library symbols and atlas pictures carry the symbol's name.
    for (const char *path : {"MenuScreen/MenuScreenMC", "MenuScreen/SettingsBtn", "MenuScreen/sml_logo",
                             "MenuScreen/presenter/presenter"})
        QVERIFY2(byPath.contains(QLatin1String(path)), path);
    // A path that is not in the hash gives an empty object, so the type comparison below would
    // fail on it.
    const QJsonObject clip = byPath.value("MenuScreen/SettingsBtn");
    QCOMPARE(clip.value("type").toString(), QStringLiteral("Clip"));
    QVERIFY(clip.value("frames").toInt() >= 1);
    QVERIFY(clip.value("frame").toInt() >= 1);
    // The label is in Welsh, so this check depends on the session's default language.
    const QJsonObject label = byPath.value("MenuScreen/MenuScreenMC/about_mc/about_btn_lbl");
    QCOMPARE(label.value("text").toString(), QStringLiteral("Amdanom ni"));
    QVERIFY(!byPath.value("MenuScreen/sml_logo").contains("text"));

    // A subtree, by path.
    const QJsonObject sub = m_app.send({{"cmd", "tree"}, {"path", "MenuScreen/presenter"}, {"visible", true}});
    // Paths inside a subtree still start at the screen, not at the node asked for.
    QCOMPARE(sub.value("root").toObject().value("path").toString(), QStringLiteral("MenuScreen/presenter"));
    QCOMPARE(sub.value("root").toObject().value("children").toArray().size(), 1);
    QVERIFY(!m_app.send({{"cmd", "tree"}, {"path", "Nowhere"}}).value("ok").toBool());
}

void TestAutomation::findListsVisibleFirst()
{
    const QJsonObject reply = m_app.send({{"cmd", "find"}, {"name", "presenter"}});
    const QJsonArray nodes = reply.value("nodes").toArray();
    QCOMPARE(nodes.size(), 2); // the container and its picture
    QCOMPARE(nodes[0].toObject().value("path").toString(), QStringLiteral("MenuScreen/presenter"));
    // The result is a flat list: the container comes without its picture nested inside, and the
    // picture is an entry of its own.
    QVERIFY(!nodes[0].toObject().contains("children"));
    QCOMPARE(m_app.send({{"cmd", "find"}, {"name", "no_such_node"}}).value("nodes").toArray().size(), 0);
}

void TestAutomation::snapshotShowsTheWindow()
{
    // The app process writes the file and this process reads it back, so both must see the same
    // file system.
    const QString file = m_dir.filePath("menu.png");
    const QJsonObject reply = m_app.send({{"cmd", "snapshot"}, {"file", file}});
    QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(reply.value("size").toArray(), (QJsonArray{1024, 768}));
    const QImage image(file);
    // An image that failed to load has size 0x0 and is caught here, before any pixel is read.
    QCOMPARE(image.size(), QSize(1024, 768));
    // The menu's sky at the top, its grass at the bottom: not a blank picture.
    const QColor sky = image.pixelColor(512, 5);
    const QColor grass = image.pixelColor(300, 600);
    QVERIFY2(sky.blue() > sky.red() && grass.green() > grass.red(), qPrintable(sky.name() + " " + grass.name()));

    // A ".jpg" name gets JPEG data (the tour's pictures are such names).
    const QString jpeg = m_dir.filePath("menu.jpg");
    QVERIFY2(m_app.send({{"cmd", "snapshot"}, {"file", jpeg}}).value("ok").toBool(), "snapshot .jpg");
    QFile written(jpeg);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Looks at the raw bytes because QImage can recognise a format by its content and might load a
    // PNG under a .jpg name as well.
    QCOMPARE(written.read(3), QByteArray("\xFF\xD8\xFF", 3));
    QCOMPARE(QImage(jpeg).size(), QSize(1024, 768));
}

void TestAutomation::dragAndKeysKeepTheMenu()
{
    QJsonObject reply = m_app.send({{"cmd", "drag"}, {"from", QJsonArray{100, 700}}, {"to", QJsonArray{500, 700}}, {"ms", 100}, {"steps", 5}});
    QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
    // The back key leads to the menu: a fresh one.
    reply = m_app.send({{"cmd", "key"}, {"key", "Escape"}});
    QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
    QVERIFY(m_app.waitForScreen("MenuScreen"));
}

// The about text is taller than its panel: the tree reports the part that shows inside the
// panel, as drawing and touches see it, and a tap refuses what the panel hides.
void TestAutomation::treeCutsNodesToWhatShows()
{
    // The previous slot's back key made a fresh menu, whose buttons may still be moving in; a
    // single plain tap could be refused.
    QVERIFY(m_app.tapWhenReady("MenuScreen/MenuScreenMC/about_mc/about_button").value("ok").toBool());
    QVERIFY2(m_app.waitForScreen("AboutScreen"), qPrintable(m_app.errorString()));
    // Asks the app anew on each call, so the result follows scrolling. A failed request yields a
    // rectangle of zeros, which the isEmpty() check below catches for the text.
    auto rectOf = [this](const QString &path) {
        const QJsonArray r = m_app.send({{"cmd", "tree"}, {"path", path}}).value("root").toObject().value("rect").toArray();
        return QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble());
    };
    const QRectF text = rectOf("AboutScreen/AboutScreenMC/about_txt_mc");
    const QRectF field = rectOf("AboutScreen/AboutScreenMC/about_txt_mc/about_txt");
    const QRectF panel = rectOf("AboutScreen/AboutScreenMC/txt_size");
    QVERIFY2(text.bottom() <= 768, qPrintable(QString::number(text.bottom())));
    QVERIFY(!text.isEmpty());
    // The container and the field inside it are cut to the same visible part, so their rectangles
    // agree.
    QCOMPARE(field, text);
    // The window over the text is as tall as the panel.
    QVERIFY2(qAbs(text.height() - panel.height()) < 2, qPrintable(QString("%1 / %2").arg(text.height()).arg(panel.height())));

    // Flung to its end, the start of the text is out of sight; what shows is still the panel's part.
    for (int i = 0; i < 3; ++i)
        m_app.send({{"cmd", "drag"}, {"from", QJsonArray{panel.center().x(), panel.bottom() - 10}},
                    {"to", QJsonArray{panel.center().x(), panel.top() + 10}}, {"ms", 200}});
    // Lets the flung text come to rest before it is measured.
    QTest::qWait(1500);
    const QRectF scrolled = rectOf("AboutScreen/AboutScreenMC/about_txt_mc/about_txt");
    // The rectangle may differ by 1 pixel at the top and bottom, but must not grow to the text's
    // full height.
    QVERIFY(scrolled.top() >= text.top() - 1 && scrolled.bottom() <= text.bottom() + 1);
    m_app.send({{"cmd", "key"}, {"key", "Escape"}});
    // Returns to the menu, which the next slot expects as the current screen.
    QVERIFY2(m_app.waitForScreen("MenuScreen"), qPrintable(m_app.errorString()));
}

void TestAutomation::secondClientIsServedAfterTheFirst()
{
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, m_app.port());
    QVERIFY(second.waitForConnected(3000));
    // The newline ends the request; it is sent now, although no answer is due until the first
    // client leaves.
    second.write("{\"cmd\":\"screen\",\"id\":\"second\"}\n");
    QVERIFY(second.waitForBytesWritten(3000));
    // While the first client is connected the second waits.
    QVERIFY(!second.waitForReadyRead(300));
    // A waiting connection must not disturb the client being served.
    QVERIFY(m_app.send({{"cmd", "screen"}}).value("ok").toBool());
    // The first leaves (and queues up again): the second is answered.
    QVERIFY(m_app.reconnect());
    // waitForReadyRead() reports only newly arriving data, so a reply already in the buffer has to
    // be looked for first.
    QVERIFY(second.canReadLine() || second.waitForReadyRead(5000));
    const QJsonObject reply = QJsonDocument::fromJson(second.readLine()).object();
    QCOMPARE(reply.value("id").toString(), QStringLiteral("second"));
    QCOMPARE(reply.value("screen").toString(), QStringLiteral("MenuScreen"));
    // Frees the channel for m_app, which has been queued since reconnect(). While this client
    // stayed connected, the request below would get no answer.
    second.disconnectFromHost();
    QVERIFY(m_app.send({{"cmd", "screen"}}).value("ok").toBool());
}

void TestAutomation::quitEndsTheApp()
{
    // quit() also requires exit status 0, so a crash on the way out fails here; the app's log is
    // printed to help find it.
    QVERIFY2(m_app.quit(), qPrintable(m_app.errorString() + "\n" + m_app.log()));
    QVERIFY(!m_app.isRunning());
}

// Creates an application object without a GUI: the windows belong to the app's process, and this
// one needs only sockets, processes and QImage.
QTEST_GUILESS_MAIN(TestAutomation)
#include "tst_automation.moc"
