/*
 * Answers the commands of the automation channel with JSON taken from the running app. Requests
 * arrive at handle(), which picks a branch by command name, passes display work to the
 * AutomationStage and reads screens, globals and saved data itself. Results and errors both go
 * back through the reply object; drag and wait give a copy of it to a callback that answers when
 * the action ends. Played sounds are collected from construction on by an observer in SoundEmbed,
 * which the destructor must take out again.
 */
#include "AutomationApp.h"

#include "screens/Global.h"
#include "screens/race/Contestant.h"
#include "screens/race/Track.h"
#include "content/Lang.h"
#include "core/Save.h"
#include "core/State.h"
#include "core/StateManager.h"
#include "platform/automation/AutomationServer.h"
#include "platform/automation/AutomationStage.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"
#include "platform/io/Ticker.h"
#include "platform/webview/WebView.h"
#include "ui/SoundEmbed.h"

#include <QApplication>
#include <QCoreApplication>
#include <QJsonArray>
#include <QUrl>
#include <QWidget>

AutomationApp *AutomationApp::startIfRequested(StageView *view)
{
    // A variable that is unset and one that is set but empty both count as not requested.
    if (qEnvironmentVariable("BRAMBLE_AUTOMATION").isEmpty())
        return nullptr;
    // The view is also the QObject parent, so it deletes the app and the caller need not.
    auto *app = new AutomationApp(view, view);
    if (!AutomationServer::startIfRequested(app, app)) {
        // The constructor has already registered the sound observer; deleting the app here also
        // unregisters it.
        delete app;
        return nullptr;
    }
    return app;
}

AutomationApp::AutomationApp(StageView *view, QObject *parent)
    : QObject(parent), m_view(view), m_stage(new AutomationStage(view, this))
{
    SoundEmbed::setPlayObserver([this](const QString &sound, bool stoppedOthers, double volume) {
        m_played.append(QJsonObject{{QStringLiteral("sound"), sound},
                                    {QStringLiteral("at_ms"), double(Ticker::instance().now())},
                                    {QStringLiteral("stopped_others"), stoppedOthers},
                                    {QStringLiteral("volume"), volume}});
    });
}

AutomationApp::~AutomationApp()
{
    // The observer captures this, so it is replaced by an empty function before m_played goes; a
    // later sound would otherwise append to a destroyed object.
    SoundEmbed::setPlayObserver({});
}

QString AutomationApp::currentScreen()
{
    // metaObject() is virtual, so this gives the name of the concrete screen class. A screen class
    // without Q_OBJECT would be reported under its base's name. The error screen below is looked
    // for only when the state manager has no current screen.
    if (State *screen = StateManager::current())
        return QString::fromLatin1(screen->metaObject()->className());
    // A start-up that stopped shows its error screen instead of any registered screen.
    if (Global::stage && Global::stage->root()->findDescendant(QStringLiteral("StartupErrorScreen")))
        return QStringLiteral("StartupErrorScreen");
    return {};
}

QJsonObject AutomationApp::screenFields() const
{
    const QString screen = currentScreen();
    QJsonValue webview = QJsonValue::Null;
    // The embedded web view of the current screen, if any: where it points, whether it shows.
    for (const WebView *view : WebView::instances()) {
        // Disposed views can still be in the list; if no other is found, the field stays null.
        if (view->isDisposed())
            continue;
        webview = QJsonObject{{QStringLiteral("url"), view->url().toString()},
                              {QStringLiteral("visible"), view->isShown()}};
        // One view is reported at most: the first in the list that is not disposed.
        break;
    }
    // An empty screen name is sent as JSON null, so the client can tell "no screen yet" from a
    // name.
    return {{QStringLiteral("screen"), screen.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(screen)},
            {QStringLiteral("stage"), QJsonArray{m_view->stage()->stageWidth(), m_view->stage()->stageHeight()}},
            {QStringLiteral("language"), Lang::language()},
            {QStringLiteral("webview"), webview}};
}

QJsonObject AutomationApp::stateFields()
{
    // Before start-up has opened the saved data, its defaults are reported.
    const bool open = Save::isOpen();
    const auto &player = Global::contestant1;
    QJsonValue score = QJsonValue::Null;
    // A null score means no player or no score yet, which keeps it apart from a real score of 0.
    if (player && player->hasScore())
        score = player->score();
    // The language here is the saved one once the data is open, while screenFields() gives the one
    // in Lang; during start-up the two may differ.
    QJsonObject fields{{QStringLiteral("language"), open ? Save::language() : Lang::language()},
                       {QStringLiteral("volume"), open ? Save::volume() : 1.0},
                       {QStringLiteral("currentTrack"), Global::currentTrack ? QJsonValue(Global::currentTrack->name())
                                                                             : QJsonValue(QJsonValue::Null)},
                       {QStringLiteral("dogID"), player ? player->dogID() : 0},
                       {QStringLiteral("score"), score},
                       {QStringLiteral("best_score"), Global::best_score},
                       {QStringLiteral("mic"), Global::mic != nullptr},
                       {QStringLiteral("back_screen"), Global::back_screen}};
    // Tracks count from 1 up to and including TRACKS, and each adds a field under the key Save
    // itself uses for it.
    for (int track = 1; track <= Save::TRACKS; ++track)
        fields.insert(Save::bestScoreKey(track), open ? Save::bestScore(track) : 0);
    return fields;
}

void AutomationApp::handle(const QString &cmd, const QJsonObject &request, const AutomationReply &reply)
{
    // Reads a JSON pair: [120, 45] becomes (120, 45). The array is const, so a missing element
    // reads as undefined and then 0: [120] gives (120, 0), and a value that is no array gives (0,
    // 0).
    auto point = [](const QJsonValue &value) {
        const QJsonArray pair = value.toArray();
        return QPointF(pair[0].toDouble(), pair[1].toDouble());
    };
    if (cmd == QLatin1String("screen")) {
        reply.ok(screenFields());
    } else if (cmd == QLatin1String("tree")) {
        const QString path = request.value(QLatin1String("path")).toString();
        const QGraphicsItem *node = m_stage->resolve(path);
        if (!node)
            return reply.fail(QStringLiteral("no node at '%1'").arg(path));
        // Only a JSON true switches this on; an absent field or the string "true" counts as false.
        const bool visibleOnly = request.value(QLatin1String("visible")).toBool();
        reply.ok({{QStringLiteral("root"), m_stage->describe(node, true, visibleOnly)}});
    } else if (cmd == QLatin1String("find")) {
        reply.ok({{QStringLiteral("nodes"), m_stage->find(request.value(QLatin1String("name")).toString())}});
    } else if (cmd == QLatin1String("tap")) {
        // The mere presence of "path" decides: it wins over x and y when both are sent. Without
        // it, a missing coordinate counts as 0.
        const AutomationStage::Result result = request.contains(QLatin1String("path"))
            ? m_stage->tapNode(request.value(QLatin1String("path")).toString())
            : m_stage->tapPoint(QPointF(request.value(QLatin1String("x")).toDouble(), request.value(QLatin1String("y")).toDouble()));
        if (!result.error.isEmpty())
            return reply.fail(result.error);
        // Success without a target name is sent as null.
        reply.ok({{QStringLiteral("target"), result.value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(result.value)}});
    } else if (cmd == QLatin1String("drag")) {
        // The callback holds its own copy of reply, since the reference may be gone when the drag
        // ends. A missing or fractional "ms" or "steps" falls back to 300 or 10.
        m_stage->drag(point(request.value(QLatin1String("from"))), point(request.value(QLatin1String("to"))),
                      request.value(QLatin1String("ms")).toInt(300), request.value(QLatin1String("steps")).toInt(10),
                      request.value(QLatin1String("hold")).toBool(false),
                      [reply](const QString &error) { error.isEmpty() ? reply.ok() : reply.fail(error); });
    } else if (cmd == QLatin1String("wheel")) {
        const QString error = m_stage->wheel(QPointF(request.value(QLatin1String("x")).toDouble(), request.value(QLatin1String("y")).toDouble()),
                                             request.value(QLatin1String("notches")).toDouble(1),
                                             request.value(QLatin1String("shift")).toBool(false));
        error.isEmpty() ? reply.ok() : reply.fail(error);
    } else if (cmd == QLatin1String("type")) {
        const QString error = m_stage->type(request.value(QLatin1String("path")).toString(), request.value(QLatin1String("text")).toString());
        error.isEmpty() ? reply.ok() : reply.fail(error);
    } else if (cmd == QLatin1String("key")) {
        const QString error = m_stage->key(request.value(QLatin1String("key")).toString());
        error.isEmpty() ? reply.ok() : reply.fail(error);
    } else if (cmd == QLatin1String("wait")) {
        wait(request, reply);
    } else if (cmd == QLatin1String("state")) {
        reply.ok(stateFields());
    } else if (cmd == QLatin1String("sounds")) {
        // The whole log since construction is sent, and reading does not empty it; at_ms tells new
        // entries from old.
        reply.ok({{QStringLiteral("played"), m_played}});
    } else if (cmd == QLatin1String("snapshot")) {
        QString error;
        const QSize size = m_stage->snapshot(request.value(QLatin1String("file")).toString(), &error);
        if (!error.isEmpty())
            return reply.fail(error);
        reply.ok({{QStringLiteral("size"), QJsonArray{size.width(), size.height()}}});
    } else if (cmd == QLatin1String("quit")) {
        reply.ok();
        // After the reply has gone out: the event loop ends and main() tears down as usual.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    } else {
        reply.fail(QStringLiteral("unknown command '%1'").arg(cmd));
    }
}

// Waits for a screen, a visible node or both together; a condition left out counts as met, so a
// request with neither is met at once.
void AutomationApp::wait(const QJsonObject &request, const AutomationReply &reply)
{
    const QString screen = request.value(QLatin1String("screen")).toString();
    const QString name = request.value(QLatin1String("name")).toString();
    // Capped so a mistyped timeout cannot hold the channel for days.
    const int timeout = std::clamp(request.value(QLatin1String("timeout_ms")).toInt(10000), 0, 600000);
    AutomationStage *stage = m_stage;
    // Runs after this method has returned, so it captures copies, and it asks for the current
    // screen afresh at each call.
    auto met = [screen, name, stage] {
        return (screen.isEmpty() || currentScreen() == screen) && (name.isEmpty() || stage->isShown(name));
    };
    m_stage->waitFor(met, timeout, [reply, screen, name, timeout](bool ok) {
        // Read again at the end, so a timeout also reports where the app stands by then.
        const QString current = currentScreen();
        const QJsonObject fields{{QStringLiteral("screen"), current.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(current)}};
        if (ok)
            return reply.ok(fields);
        QStringList wanted;
        if (!screen.isEmpty())
            wanted << QStringLiteral("screen '%1'").arg(screen);
        if (!name.isEmpty())
            wanted << QStringLiteral("a visible node '%1'").arg(name);
        // The last two texts go in through one arg() call, so a "%3" inside a requested name is
        // not taken for a place marker. The fields go along with the failure as they do with
        // success.
        reply.fail(QStringLiteral("timed out after %1 ms waiting for %2; the current screen is '%3'")
                       .arg(timeout).arg(wanted.join(QStringLiteral(" and ")), current.isEmpty() ? QStringLiteral("none") : current),
                   fields);
    });
}
