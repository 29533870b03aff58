#pragma once

#include "core/MobileState.h"

#include "StartupErrorScreen.h"

#include <QPointer>
#include <functional>

class Preloader;
class UpdateScreen;

// The start-up chain: display set-up and launch image (the interface atlas decodes beside it),
// saved data and analytics, the screen size, then one asynchronous step after another (content
// update, settings, language, asset libraries, race definitions) until the screens are
// registered and the splash is shown; the GPU context is made while the splash is up. It stays
// on the stage for the whole run and turns the back key into a switch to the main menu.
class Bramble_EntryPoint : public MobileState
{
    Q_OBJECT
public:
    // The phases, in order; each ends only when its step completes.
    enum class Phase { Constructed, Ready, UpdatingContent, LoadingSettings, LoadingLibraries,
                       LoadingRaceDefinitions, Running, Failed };
    Q_ENUM(Phase)

    explicit Bramble_EntryPoint(QGraphicsItem *parent = nullptr);

    void onReady() override;
    void handleKeyDown(KeyboardEvent &event) override;

    bool started() const { return m_started; }
    Phase phase() const { return m_phase; }
    // The shipped file that stopped start-up, when it failed.
    const QString &failedFile() const { return m_failedFile; }
    // The error screen, once start-up or a screen has failed.
    StartupErrorScreen *errorScreen() const { return m_errorScreen; }

    static double scaleFactorFor(double width, double height);

signals:
    void phaseChanged(Bramble_EntryPoint::Phase phase);
    // The launch picture is on the stage (it decodes while the chain goes on).
    void launchImageShown();

private:
    void setPhase(Phase phase);
    // Runs one step of the chain; an error thrown in it shows the error screen.
    void guarded(const std::function<void()> &step);
    void start();
    // Saved data, analytics, the atlas, then the content update.
    void openAndUpdate();
    void contentUpdated();
    void settingsLoaded();
    void librariesLoaded();
    void raceDefinitionsLoaded();
    // After the splash's first paint.
    void requestGpuContextSoon();
    void requestGpuContext();
    // The atlas is decoded too: the launch image gives way to the screens.
    void showScreens();
    // Checks that a shipped document is there and parses; otherwise shows the error screen.
    bool requireDocument(const QString &relativePath);
    bool requireFile(const QString &relativePath);
    void fail(const QString &relativePath);
    void failWithError(const QString &message);
    void showError(StartupErrorScreen::Cause cause, const QString &detail);

    bool m_started = false;
    Phase m_phase = Phase::Constructed;
    QString m_failedFile;
    // The atlas's frame data was read and its image is decoding (or the file that stopped it).
    bool m_atlasReady = false;
    QString m_atlasFile;
    QPointer<Preloader> _preloader;
    UpdateScreen *m_update = nullptr;
    QPointer<StartupErrorScreen> m_errorScreen;
};
