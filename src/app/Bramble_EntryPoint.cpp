#include "Bramble_EntryPoint.h"

#include "Global.h"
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
#include "platform/DeviceScreen.h"
#include "platform/KeepAwake.h"
#include "platform/Log.h"
#include "platform/SnapshotWriter.h"
#include "platform/Stage.h"
#include "platform/Stage3DManager.h"
#include "platform/Stage3DProxy.h"
#include "platform/Storage.h"
#include "platform/XmlLoader.h"
#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"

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
    stage->align = QStringLiteral("TL");
    stage->scaleMode = QStringLiteral("noScale");
    stage->quality = QStringLiteral("best");
    stage->setFrameRate(60);
    if (m_started)
        return;
    m_started = true;
    setPhase(Phase::Ready);

    _preloader = new Preloader;
    addChild(_preloader);

    if (!Global::stage)
        Global::stage = stage;
    const QSize screen = DeviceScreen::landscape(DeviceScreen::fullScreenSize());
    Global::stageWidth = screen.width();
    Global::stageHeight = screen.height();

    // No rating prompt on this build (DeviceCapabilities::hasRatingPrompt() is false).
    Save::init();
    AnalyticsManager::init();
    atlas::SpritesheetManager::init();
    // Multi-touch off and touches as single-pointer clicks: Qt turns touches into mouse events.
    KeepAwake::enable();
    Global::scaleFactor = scaleFactorFor(Global::stageWidth, Global::stageHeight);

    setPhase(Phase::UpdatingContent);
    m_update = new UpdateScreen;
    m_update->setParent(this);
    m_update->signal.add([this] { contentUpdated(); }, this);
    m_update->init();
}

void Bramble_EntryPoint::contentUpdated()
{
    if (!requireDocument(Global::SETTINGS_LOC))
        return;
    setPhase(Phase::LoadingSettings);
    SettingsManager::init(Global::SETTINGS_LOC);
    connect(SettingsManager::getInstance(), &SettingsManager::complete, this, &Bramble_EntryPoint::settingsLoaded,
            Qt::SingleShotConnection);
    SettingsManager::load();
}

void Bramble_EntryPoint::settingsLoaded()
{
    const pugi::xml_node root = SettingsManager::xml()->document_element();
    Global::gain = QString::fromUtf8(root.child("gain").text().as_string()).trimmed().toDouble();
    const QString language = Save::language();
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
            &Bramble_EntryPoint::librariesLoaded, Qt::SingleShotConnection);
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
    connect(Global::gamesLoader, &XMLManager::complete, this, &Bramble_EntryPoint::raceDefinitionsLoaded,
            Qt::SingleShotConnection);
    Global::gamesLoader->load();
}

void Bramble_EntryPoint::raceDefinitionsLoaded()
{
    setPhase(Phase::CreatingGpuContext);
    auto *stage = qobject_cast<Stage *>(scene());
    Global::stage3DManager = Stage3DManager::getStage3DManager(stage);
    Global::stage3DProxy = Global::stage3DManager->getFreeStage3DProxy();
    connect(Global::stage3DProxy, &Stage3DProxy::contextCreated, this, [this] { gpuContextDone(true); },
            Qt::SingleShotConnection);
    connect(Global::stage3DProxy, &Stage3DProxy::contextFailed, this, [this] { gpuContextDone(false); },
            Qt::SingleShotConnection);
    Global::stage3DProxy->antiAlias = 0;
    Global::stage3DProxy->setColor(QColor(0x79F4F6));
    Global::stage3DProxy->setVisible(false);
}

void Bramble_EntryPoint::gpuContextDone(bool created)
{
    if (m_phase != Phase::CreatingGpuContext)
        return;
    disconnect(Global::stage3DProxy, nullptr, this, nullptr);
    if (!created)
        Log::line(QStringLiteral("[ Bramble_EntryPoint ] No GPU context on this device: the race is switched off"));
    if (_preloader) {
        removeChild(_preloader);
        _preloader->deleteLater();
    }
    StateManager::init(Global::stage, ScreenRegistry::screens());
    setPhase(Phase::Running);
    connect(StateManager::getInstance(), &StateManager::stateChanged, this,
            [](const QString &name) { SnapshotWriter::snapshotNow(name); });
    StateManager::state<SplashScreen>();
}

void Bramble_EntryPoint::handleKeyDown(KeyboardEvent &event)
{
    if (event.keyCode != KeyboardEvent::BACK && event.keyCode != 94)
        return;
    event.preventDefault();
    // Before the screens are registered the key changes nothing.
    if (m_phase == Phase::Running && StateManager::isRegistered(QStringLiteral("MenuScreen")))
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

void Bramble_EntryPoint::fail(const QString &relativePath)
{
    m_failedFile = relativePath;
    Log::line(QStringLiteral("[ Bramble_EntryPoint ] Start-up stopped: missing or unreadable file '%1'").arg(relativePath));
    if (_preloader) {
        removeChild(_preloader);
        _preloader->deleteLater();
    }
    addChild(new StartupErrorScreen(relativePath, Global::stageWidth, Global::stageHeight));
    setPhase(Phase::Failed);
}
