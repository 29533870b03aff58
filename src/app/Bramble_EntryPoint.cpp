#include "Bramble_EntryPoint.h"

#include "screens/Global.h"
#include "Preloader.h"
#include "ScreenRegistry.h"
#include "StartupErrorScreen.h"
#include "content/AssetLibraryManager.h"
#include "content/Lang.h"
#include "content/SettingsManager.h"
#include "content/UpdateScreen.h"
#include "content/XMLManager.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/AnalyticsManager.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/display/DeviceScreen.h"
#include "platform/display/Fonts.h"
#include "platform/device/KeepAwake.h"
#include "platform/io/CallbackGuard.h"
#include "platform/io/Log.h"
#include "platform/display/SnapshotWriter.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"
#include "platform/gl/Stage3DManager.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/io/Storage.h"
#include "platform/io/Ticker.h"
#include "platform/io/XmlLoader.h"
#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"

#include "platform/io/BrambleError.h"

#include <QFileInfo>

Bramble_EntryPoint::Bramble_EntryPoint(QGraphicsItem *parent) : MobileState(parent)
{
    setName(QStringLiteral("Bramble"));
}

double Bramble_EntryPoint::scaleFactorFor(double width, double height)
{
    return std::min(width / Global::ORIGINAL_WIDTH, height / Global::ORIGINAL_HEIGHT);
}

void Bramble_EntryPoint::setPhase(Phase phase)
{
    m_phase = phase;
    emit phaseChanged(phase);
}

void Bramble_EntryPoint::onReady()
{
    auto *stage = qobject_cast<Stage *>(scene());
    // Display settings are applied on every ready call; the chain starts once.
    stage->setFrameRate(60);
    if (m_started)
        return;
    m_started = true;
    setPhase(Phase::Ready);
    // An error thrown from a delayed call, a tween or a touch ends, like one thrown while a
    // screen is built, on the error screen: the broken screen goes, with its listeners.
    CallbackGuard::setFaultHandler([self = QPointer<Bramble_EntryPoint>(this)](const QString &message) {
        if (!self)
            return;
        StateManager::dropCurrent();
        self->failWithError(message);
    });
    guarded([this] { start(); });
}

void Bramble_EntryPoint::start()
{
    auto *stage = qobject_cast<Stage *>(scene());

    _preloader = new Preloader;
    connect(_preloader, &Preloader::imageShown, this, &Bramble_EntryPoint::launchImageShown);
    addChild(_preloader);

    if (!Global::stage)
        Global::stage = stage;
    const QSize screen = DeviceScreen::landscape(DeviceScreen::fullScreenSize());
    Global::stageWidth = screen.width();
    Global::stageHeight = screen.height();
    // The atlas image is the largest picture of start-up: it decodes beside the launch
    // picture. A file missing is reported where the chain reaches the atlas.
    m_atlasReady = atlas::SpritesheetManager::init(&m_atlasFile);

    // Opening the saved data writes it to the device, which can take longer than the whole
    // launch picture: the picture is painted first, and the chain goes on at the next frame.
    const auto goOn = [this] {
        Ticker::instance().callLater(0, this, [this] { guarded([this] { openAndUpdate(); }); });
    };
    if (_preloader->isFirstPictureDone())
        goOn();
    else
        connect(_preloader, &Preloader::firstPictureDone, this, goOn, Qt::SingleShotConnection);
}

void Bramble_EntryPoint::openAndUpdate()
{
    // Nothing before this point draws text; the font set-up wakes the font database.
    Fonts::registerEmbeddedFonts();
    // The rating prompt would be made here; this build has none (RatingPrompt::instance() is
    // null, or the stand-in of tests and demos).

    Save::init();
    AnalyticsManager::init();
    if (!m_atlasReady) {
        fail(m_atlasFile);
        return;
    }
    // Multi-touch stays off and touches arrive as single-pointer clicks without a switch: Qt
    // turns touches into mouse events.

    KeepAwake::enable();
    Global::scaleFactor = scaleFactorFor(Global::stageWidth, Global::stageHeight);

    setPhase(Phase::UpdatingContent);
    m_update = new UpdateScreen;
    m_update->setParent(this);
    m_update->signal.add([this] { guarded([this] { contentUpdated(); }); }, this);
    m_update->init();
}

void Bramble_EntryPoint::contentUpdated()
{
    if (!requireDocument(Global::SETTINGS_LOC))
        return;
    setPhase(Phase::LoadingSettings);
    SettingsManager::init(Global::SETTINGS_LOC);
    connect(SettingsManager::getInstance(), &SettingsManager::complete, this,
            [this] { guarded([this] { settingsLoaded(); }); }, Qt::SingleShotConnection);
    SettingsManager::load();
}

void Bramble_EntryPoint::settingsLoaded()
{
    const pugi::xml_node root = SettingsManager::xml()->document_element();
    Global::gain = QString::fromUtf8(root.child("gain").text().as_string()).trimmed().toDouble();
    QString language = Save::language();
    if (language != Lang::LANG_EN && language != Lang::LANG_CY) {
        // An odd stored value would otherwise stop every start; reinstalling would not cure it.
        Log::line(QStringLiteral("[ Bramble_EntryPoint ] Unknown stored language '%1': using '%2'")
                      .arg(language.left(16), Save::DEFAULT_LANGUAGE));
        language = Save::DEFAULT_LANGUAGE;
        Save::setLanguage(language);
    }
    if (!requireDocument(QStringLiteral("xml/lang_%1.xml").arg(language)))
        return;
    Lang::setLanguage(language);

    const pugi::xml_node libraries = root.child("swfAssets");
    for (pugi::xml_node library : libraries.children()) {
        if (!requireFile(QString::fromUtf8(library.attribute("loc").as_string())))
            return;
    }
    setPhase(Phase::LoadingLibraries);
    AssetLibraryManager::init(libraries);
    connect(AssetLibraryManager::getInstance(), &AssetLibraryManager::complete, this,
            [this] { guarded([this] { librariesLoaded(); }); }, Qt::SingleShotConnection);
    // A library that is there but does not decode stops start-up as a missing one does.
    connect(AssetLibraryManager::getInstance(), &AssetLibraryManager::failed, this,
            [this](const QString &path) { fail(path); }, Qt::SingleShotConnection);
    AssetLibraryManager::load();
}

void Bramble_EntryPoint::librariesLoaded()
{
    const pugi::xml_node root = SettingsManager::xml()->document_element();
    const QString games = QString::fromUtf8(root.child("games").attribute("loc").as_string());
    if (!requireDocument(games))
        return;
    setPhase(Phase::LoadingRaceDefinitions);
    Global::gamesLoader = new XMLManager(games, this);
    connect(Global::gamesLoader, &XMLManager::complete, this,
            [this] { guarded([this] { raceDefinitionsLoaded(); }); }, Qt::SingleShotConnection);
    Global::gamesLoader->load();
}

void Bramble_EntryPoint::raceDefinitionsLoaded()
{
    // The atlas image has been decoding on a worker thread since the launch image was placed;
    // by now it is normally done.
    atlas::SpritesheetManager::whenDecoded(this, [this](bool ok, const QString &imageFile) {
        guarded([this, ok, imageFile] {
            if (ok)
                showScreens();
            else
                fail(imageFile);
        });
    });
}

void Bramble_EntryPoint::requestGpuContextSoon()
{
    // Making the GPU context holds the main thread for a while: the splash is painted first,
    // and the context is made while it stays up. The race button waits for the context.
    auto *stage = qobject_cast<Stage *>(scene());
    auto *view = stage && !stage->views().isEmpty() ? qobject_cast<StageView *>(stage->views().constFirst()) : nullptr;
    if (!view || !view->isVisible()) {
        requestGpuContext();
        return;
    }
    connect(view, &StageView::painted, this, [this] { guarded([this] { requestGpuContext(); }); },
            Qt::SingleShotConnection);
}

void Bramble_EntryPoint::requestGpuContext()
{
    auto *stage = qobject_cast<Stage *>(scene());
    Global::stage3DManager = Stage3DManager::getStage3DManager(stage);
    Global::stage3DProxy = Global::stage3DManager->getFreeStage3DProxy();
    Global::stage3DProxy->setColor(QColor(0x79F4F6));
    Global::stage3DProxy->setVisible(false);
    Global::stage3DProxy->whenSettled(this, [](bool created) {
        if (!created)
            Log::line(QStringLiteral("[ Bramble_EntryPoint ] No GPU context on this device: the race is switched off"));
    });
}

void Bramble_EntryPoint::showScreens()
{
    if (_preloader) {
        removeChild(_preloader);
        _preloader->deleteLater();
    }
    StateManager::init(Global::stage, ScreenRegistry::screens());
    setPhase(Phase::Running);
    connect(StateManager::getInstance(), &StateManager::stateChanged, this,
            [](const QString &name) { SnapshotWriter::snapshotNow(name); });
    connect(StateManager::getInstance(), &StateManager::buildFailed, this,
            [this](const QString &, const QString &message) { failWithError(message); });
    StateManager::state<SplashScreen>();
    requestGpuContextSoon();
}

void Bramble_EntryPoint::handleKeyDown(KeyboardEvent &event)
{
    if (event.keyCode != KeyboardEvent::BACK)
        return;
    event.preventDefault();
    // Before the screens are registered the key changes nothing.
    if (m_phase == Phase::Running)
        StateManager::state<MenuScreen>();
}

bool Bramble_EntryPoint::requireFile(const QString &relativePath)
{
    const QFileInfo info(XmlLoader::resolvePath(relativePath));
    if (info.isFile() && info.isReadable() && info.size() > 0)
        return true;
    fail(relativePath);
    return false;
}

bool Bramble_EntryPoint::requireDocument(const QString &relativePath)
{
    if (XmlLoader::parseFile(XmlLoader::resolvePath(relativePath)))
        return true;
    fail(relativePath);
    return false;
}

void Bramble_EntryPoint::guarded(const std::function<void()> &step)
{
    // A programming error (a symbol, picture or file name that is not there) must not abort
    // the app from inside Qt's event loop: it ends the chain on the error screen.
    try {
        step();
    } catch (const BrambleError &error) {
        failWithError(error.message());
    } catch (const std::exception &error) {
        failWithError(QString::fromLocal8Bit(error.what()));
    }
}

void Bramble_EntryPoint::fail(const QString &relativePath)
{
    if (m_phase == Phase::Failed)
        return;
    m_failedFile = relativePath;
    Log::line(QStringLiteral("[ Bramble_EntryPoint ] Start-up stopped: missing or unreadable file '%1'").arg(relativePath));
    showError(StartupErrorScreen::Cause::File, relativePath);
}

void Bramble_EntryPoint::failWithError(const QString &message)
{
    if (m_phase == Phase::Failed)
        return;
    Log::line(QStringLiteral("[ Bramble_EntryPoint ] Stopped by an error: ") + message);
    showError(StartupErrorScreen::Cause::Fault, message);
}

void Bramble_EntryPoint::showError(StartupErrorScreen::Cause cause, const QString &detail)
{
    if (_preloader) {
        removeChild(_preloader);
        _preloader->deleteLater();
    }
    // On top of everything, also of a screen that is already up.
    auto *stage = qobject_cast<Stage *>(scene());
    m_errorScreen = new StartupErrorScreen(cause, detail, Global::stageWidth, Global::stageHeight);
    if (stage)
        stage->addChild(m_errorScreen);
    else
        addChild(m_errorScreen);
    setPhase(Phase::Failed);
}
