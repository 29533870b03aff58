#pragma once

#include "platform/automation/AutomationHandler.h"

#include <QJsonArray>
#include <QObject>

class AutomationServer;
class AutomationStage;
class StageView;

// The app's side of the automation channel: the commands that need the screens, the globals,
// the saved data and the sounds, on top of the display commands of AutomationStage. Made only
// when BRAMBLE_AUTOMATION is set; screens know nothing of it.
class AutomationApp : public QObject, public AutomationHandler
{
    Q_OBJECT
public:
    // Starts the channel when BRAMBLE_AUTOMATION asks for it; otherwise returns null.
    static AutomationApp *startIfRequested(StageView *view);

    explicit AutomationApp(StageView *view, QObject *parent = nullptr);
    ~AutomationApp() override;

    void handle(const QString &cmd, const QJsonObject &request, const AutomationReply &reply) override;

    // The class name of the current screen, or empty before the first one.
    static QString currentScreen();

private:
    QJsonObject screenFields() const;
    static QJsonObject stateFields();
    void wait(const QJsonObject &request, const AutomationReply &reply);

    StageView *m_view;
    AutomationStage *m_stage;
    QJsonArray m_played;
};
