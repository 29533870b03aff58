#include "GameScreen.h"

#include "GameScreenUI.h"
#include "TrackClipReader.h"
#include "screens/Global.h"
#include "screens/race/Track.h"
#include "screens/race/Contestant.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/SettingsManager.h"
#include "content/scene/SpritesheetManager.h"
#include "core/StateManager.h"
#include "platform/display/Bitmap.h"
#include "platform/gl/Camera3D.h"
#include "platform/gl/Gpu2DLayer.h"
#include "platform/io/Log.h"
#include "platform/device/Microphone.h"
#include "platform/gl/Plane3D.h"
#include "platform/gl/Sprite3D.h"
#include "platform/display/Stage.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/gl/TextureMaterial.h"
#include "platform/io/Ticker.h"
#include "platform/display/Tween.h"
#include "platform/gl/View3D.h"
#include "ui/Layout.h"
#include "ui/SoundEmbed.h"

#include <QGraphicsObject>
#include <QOpenGLContext>
#include <QRandomGenerator>
#include <cmath>

namespace {

constexpr QRgb SKY_COLOUR = 0x79F4F6;

QString childName(QGraphicsItem *item)
{
    auto *object = dynamic_cast<QGraphicsObject *>(item);
    return object ? object->objectName() : QString();
}

} // namespace

GameScreen::GameScreen()
    : m_s(RaceRules::raceScale(Global::scaleFactor)), _camStartY3rdPerson(26 * m_s), _camStartY(_camStartY3rdPerson),
      _gameTime(Global::currentTrack ? Global::currentTrack->time() : 0),
      _dogNo(Global::currentContestant ? Global::currentContestant->dogID() : 1),
      m_trackName(Global::currentTrack ? Global::currentTrack->name() : QString())
{
    setName(QStringLiteral("GameScreen"));
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
    _sf = Global::scaleFactor;
    SoundEmbed::play_sound(QStringLiteral("bed_zoomalong"));
}

GameScreen::~GameScreen() = default;

double GameScreen::farPlaneFor(double clipWidth, double clipHeight)
{
    // Clouds stand up to twice the clip's size away and 750 high.
    return 3 * std::max(clipWidth, clipHeight) + 1000;
}

void GameScreen::setPhase(Phase phase)
{
    m_phase = phase;
    emit phaseChanged(phase);
}

void GameScreen::onReady()
{
    Global::stage->setFrameRate(24);

    if (!Global::screenFreeze.isNull()) {
        m_freeze = new Bitmap(Global::screenFreeze);
        m_freeze->setName(QStringLiteral("screenFreeze"));
        addChild(m_freeze);
        Global::screenFreeze = QImage();
    }
    m_loader = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("LoaderScreen"));
    m_loader->setName(QStringLiteral("LoaderScreen"));
    addChild(m_loader);
    fillArea(m_loader, QRectF(0, 0, _stageWidth, _stageHeight));

    // Content faults show at once: an unknown track, or a track clip without a usable path.
    m_sheetNames = SettingsManager::trackSpritesheetNames(m_trackName);
    _track = AssetLibraryManager::getMC(QStringLiteral("Tracks"), m_trackName);
    _track->setParent(this);
    m_rules = std::make_unique<RaceRules>(m_s, _gameTime, SceneMapping::forClip(m_s, _track->width(), _track->height()));
    m_rules->setCamPoints(TrackClipReader::readCamPoints(_track, m_s, m_trackName));

    scene::SpritesheetManager::init();
    scene::SpritesheetManager::addSpritesheets(SettingsManager::trackSpritesheets(m_trackName));
    m_sheetWait = connect(scene::SpritesheetManager::getInstance(), &scene::SpritesheetManager::complete, this,
                          &GameScreen::sheetsLoaded, Qt::SingleShotConnection);
    scene::SpritesheetManager::load();
}

void GameScreen::sheetsLoaded()
{
    disconnect(m_sheetWait);
    Stage3DProxy *proxy = Global::stage3DProxy;
    if (proxy) {
        proxy->showClearFrame();
        proxy->setVisible(true);
    }
    m_layer = new Gpu2DLayer([] { return new GameScreenUI; }, proxy, this);
    connect(m_layer, &Gpu2DLayer::rootCreated, this, &GameScreen::overlayReady, Qt::SingleShotConnection);
    m_layer->start();
    if (!Global::mic) {
        react(connect(Global::stage, &Stage::pointerDown, this, &GameScreen::pressed));
        react(connect(Global::stage, &Stage::pointerUp, this, &GameScreen::released));
    }
}

void GameScreen::pressed()
{
    if (m_ui)
        m_ui->mouse_down();
}

void GameScreen::released()
{
    m_rules->tapUp();
    if (m_ui)
        m_ui->mouse_up();
}

void GameScreen::overlayReady()
{
    setPhase(Phase::Building);
    m_ui = qobject_cast<GameScreenUI *>(m_layer->root());
    m_ui->setTime(_gameTime);
    // With the context current while the scene is built, each texture goes to the GPU as soon
    // as its material is made, and its pixels (and each sheet, after its last picture) are freed
    // at once: the decoded sheets, the pictures and the textures are never all held together.
    Stage3DProxy *proxy = Global::stage3DProxy;
    const bool current = proxy && proxy->makeCurrent();
    createView();
    // The props first: their sheets are gone before the ground is drawn.
    createObjects();
    buildGround();
    placeCamera();
    if (current) {
        uploadScene();
        proxy->doneCurrent();
    }
    startSequence();

    m_stars = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("SausageStars"));
    m_stars->setName(QStringLiteral("SausageStars"));
    m_stars->gotoAndStop(1);
    m_stars->setScale(_sf);
    m_stars->setPos(_stageWidth / 2, _stageHeight);
    addChild(m_stars);
}

void GameScreen::createView()
{
    _camera = new Camera3D;
    _camera->nearPlane = 4 * m_s;
    _camera->farPlane = farPlaneFor(_track->width(), _track->height());
    _view = new View3D(_camera, this);
    const int w = int(Global::stage->stageWidth());
    const int h = int(Global::stage->stageHeight());
    // The sky is one colour: the slot's clear colour shows it behind the scene. A background
    // texture of that colour would be a second pass over the whole view for the same pixels
    // (on a software renderer about a ninth of the race's CPU).
    if (Global::stage3DProxy)
        Global::stage3DProxy->setColor(QColor(SKY_COLOUR));
    _view->setSize(w, h);
    react(connect(Global::stage, &Stage::resized, this, [this] {
        _view->setSize(int(Global::stage->stageWidth()), int(Global::stage->stageHeight()));
    }));
}

void GameScreen::buildGround()
{
    for (int i = 0; i < _track->numChildren(); ++i) {
        const auto kind = TrackClipReader::kindOf(childName(_track->childAt(i)));
        if (kind == TrackClipReader::Kind::Prop || kind == TrackClipReader::Kind::Collectable)
            _track->childAt(i)->setOpacity(0);
    }
    const double clipW = _track->width();
    const int n = int(8 * m_s);
    const int t = int(clipW * m_s / n);
    const SceneMapping mapping = SceneMapping::forClip(m_s, clipW, _track->height());
    // Drawn one row of tiles at a time (the whole ground at once would be 16 MB at race scale 1);
    // each row is the same pixels as that band of the whole picture.
    for (int r = 0; r < n; ++r) {
        QImage row = _track->drawToImage(QSize(int(clipW * m_s), t),
                                         QTransform::fromScale(m_s, m_s) * QTransform::fromTranslate(0, -r * t),
                                         QColor(0x669933));
        row.convertTo(QImage::Format_RGBA8888); // in place, and the tiles then upload without a copy
        for (int c = 0; c < n; ++c) {
            TextureMaterial *tile = _view->createMaterial(row.copy(c * t, 0, t, t), false);
            tile->sixteenBitColour = true;
            tile->texture();
            auto *plane = new Plane3D(tile, t, t);
            plane->setPosition(QVector3D(float(-mapping.halfW + t / 2 + c * t), float(SceneMapping::GROUND_Y),
                                         float(mapping.halfH - t / 2 - r * t)));
            _view->scene()->addChild(plane);
        }
    }
    m_groundTiles = n * n;
}

GameScreen::CachedMaterial GameScreen::materialFor(QHash<QString, CachedMaterial> &cache, const QString &sheet,
                                                   const QString &frame)
{
    if (cache.contains(frame))
        return cache.value(frame);
    // Not kept by the sheet as well: the material is the cache, and the picture goes as soon as
    // its texture is made instead of staying with the sheet until the sheet goes.
    const auto picture = scene::SpritesheetManager::getObjectByName(sheet, frame, true, true, false);
    if (cache.contains(picture->name()))
        return cache.value(picture->name());
    CachedMaterial made{_view->createMaterial(picture->bitmap(), true), picture->bitmap().size()};
    made.material->setContent(picture->content());
    made.material->sizedLevels = true; // every one of these is a camera-facing billboard
    made.material->sixteenBitColour = true; // where opaque, as the backdrops are
    made.material->texture();
    cache.insert(picture->name(), made);
    return made;
}

void GameScreen::createObjects()
{
    m_materialCache.clear();
    m_sausageSprites.clear();
    m_objects = new Object3D;
    _view->scene()->addChild(m_objects);
    const SceneMapping mapping = SceneMapping::forClip(m_s, _track->width(), _track->height());
    // The materials are made sheet by sheet, so that with uploads as materials are made each
    // sheet can go as soon as its last picture is on the GPU; the billboards keep the clip's order.
    QStringList sheets;
    QHash<QString, QVector<int>> bySheet;
    for (int i = 0; i < _track->numChildren(); ++i) {
        const QString name = childName(_track->childAt(i));
        const auto kind = TrackClipReader::kindOf(name);
        if (kind != TrackClipReader::Kind::Prop && kind != TrackClipReader::Kind::Collectable)
            continue;
        const QString sheet = TrackClipReader::sheetOf(name);
        if (!bySheet.contains(sheet))
            sheets << sheet;
        bySheet[sheet] << i;
    }
    const bool uploading = QOpenGLContext::currentContext() != nullptr;
    QHash<int, CachedMaterial> chosen;
    for (const QString &sheet : std::as_const(sheets)) {
        for (const int i : bySheet.value(sheet))
            chosen.insert(i, materialFor(m_materialCache, sheet, TrackClipReader::frameOf(childName(_track->childAt(i)))));
        if (uploading && sheet != QLatin1String("clouds"))
            scene::SpritesheetManager::killSpritesheet(sheet);
    }
    for (int i = 0; i < _track->numChildren(); ++i) {
        if (!chosen.contains(i))
            continue;
        QGraphicsItem *child = _track->childAt(i);
        const auto kind = TrackClipReader::kindOf(childName(child));
        const CachedMaterial cached = chosen.value(i);
        auto *sprite = new Sprite3D(cached.material, cached.size.width(), cached.size.height());
        sprite->setScale(0.2);
        const double resting = (cached.size.height() / 2) * 0.2 + SceneMapping::GROUND_Y;
        if (kind == TrackClipReader::Kind::Prop) {
            sprite->setPosition(mapping.toScene(child->x(), child->y(), resting));
        } else {
            sprite->setPosition(mapping.toScene(child->x(), child->y(), resting + 100));
            sprite->setVisible(false);
            m_rules->addSausage(sprite->position(), resting);
            m_sausageSprites.push_back(sprite);
        }
        m_objects->addChild(sprite);
    }
    createClouds();
}

void GameScreen::createClouds()
{
    m_cloudCache.clear();
    m_clouds = new Object3D;
    _view->scene()->addChild(m_clouds);
    const double w = _track->width();
    const double h = _track->height();
    QRandomGenerator *random = QRandomGenerator::global();
    for (int i = 0; i < 25; ++i) {
        const CachedMaterial cached = materialFor(m_cloudCache, QStringLiteral("clouds"), QStringLiteral("random"));
        auto *cloud = new Sprite3D(cached.material, cached.size.width(), cached.size.height());
        cloud->setScale(0.5);
        const double x = random->generateDouble() * 2 * w - w;
        const double z = random->generateDouble() * 2 * h - h;
        const double y = random->generateDouble() * 500 + 250;
        cloud->setPosition(QVector3D(float(x), float(y), float(z)));
        m_clouds->addChild(cloud);
    }
}

void GameScreen::uploadScene()
{
    // Every picture is on the GPU now: the sheets and their cut pictures are not needed for the
    // rest of the race, and a race holds its memory for 30 seconds.
    // (Called with the context current.)
    _view->uploadMaterials();
    scene::SpritesheetManager::killAll();
}

void GameScreen::placeCamera()
{
    const RaceRules::Segment start = m_rules->placeAtStart(_camera->y());
    _camera->setPosition(start.from);
    _camera->lookAt(start.to);
    _camera->setPosition(QVector3D(start.to.x(), float(_camStartY3rdPerson), start.to.z()));
}

void GameScreen::startSequence()
{
    Stage3DProxy *proxy = Global::stage3DProxy;
    if (proxy)
        m_frameHandler = connect(proxy, &Stage3DProxy::enterFrame, this, &GameScreen::renderScene);
    else
        m_frameHandler = connect(&Ticker::instance(), &Ticker::frame, this, &GameScreen::renderScene);
    Ticker::instance().callLater(1000, this, [this] {
        if (m_phase != Phase::Building)
            return;
        if (m_freeze) {
            removeChild(m_freeze);
            m_freeze->dispose();
            m_freeze->deleteLater();
            m_freeze = nullptr;
        }
        removeChild(m_loader);
        m_loader->deleteLater();
        m_loader = nullptr;
        placeDog();
        animNumber(0);
    });
}

void GameScreen::renderScene()
{
    if (_view)
        _view->render();
    if (m_layer)
        m_layer->nextFrame();
}

void GameScreen::placeDog()
{
    _camStartY = 26 * m_s;
    _camera->setY(_camStartY);
    _camera->fieldOfView = 45;
    _dog = AssetLibraryManager::getMC(QStringLiteral("dogs"), QStringLiteral("Dog%1").arg(_dogNo));
    _dog->setName(QStringLiteral("Dog%1").arg(_dogNo));
    _dog->setScale(m_s);
    _dog->setPos(_stageWidth / 2, _stageHeight);
    addChild(_dog);
    removeChild(m_stars);
    addChildAt(m_stars, childIndex(_dog)); // directly below the dog
    m_stars->setScale(3 * _sf);
    m_stars->setPos(_stageWidth / 2, _stageHeight);
}

void GameScreen::animNumber(int index)
{
    if (m_digit) {
        removeChild(m_digit);
        m_digit->deleteLater();
        m_digit = nullptr;
    }
    if (index >= m_numbers.size()) {
        startRace();
        return;
    }
    if (index == 0)
        setPhase(Phase::Countdown);
    m_digit = AssetLibraryManager::getMC(QStringLiteral("assets"), m_numbers[index]);
    m_digit->setName(m_numbers[index]);
    m_digit->setPos(_stageWidth / 2, _stageHeight / 2);
    m_digit->setScale(0.1 * m_s);
    addChild(m_digit);
    Tween::to(m_digit, 1, {{"scale", m_s}},
              TweenVars().easing(QEasingCurve::InOutQuad).then([this, index] { animNumber(index + 1); }));
}

void GameScreen::startRace()
{
    disconnect(m_frameHandler);
    Stage3DProxy *proxy = Global::stage3DProxy;
    if (proxy)
        m_frameHandler = connect(proxy, &Stage3DProxy::enterFrame, this, &GameScreen::raceStep);
    else
        m_frameHandler = connect(&Ticker::instance(), &Ticker::frame, this, &GameScreen::raceStep);
    m_rules->startRace(Ticker::instance().now());
    setPhase(Phase::Running);
    runSegment();
    if (!Global::mic) {
        m_click = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("GameClick"));
        m_click->setName(QStringLiteral("GameClick"));
        m_click->setScale(_sf);
        m_click->setPos(_stageWidth - 200 * _sf, _stageHeight - 200 * _sf);
        addChild(m_click);
        SoundEmbed::play_sound(QStringLiteral("touch_paw_to_run_faster"), false);
    } else {
        SoundEmbed::play_sound(QStringLiteral("shout_to_go_faster"), false);
    }
}

void GameScreen::runSegment()
{
    if (m_rules->gameEnded())
        return;
    const RaceRules::Segment segment = m_rules->nextSegment(_camera->y());
    _camera->setX(segment.from.x());
    _camera->setZ(segment.from.z());
    if (segment.duration <= 0) {
        // Two markers at one place: passed at once. The path has points apart, so this ends.
        runSegment();
        return;
    }
    Tween::to(_camera, segment.duration, {{"rotationY", segment.heading}},
              TweenVars().easing(QEasingCurve::InOutQuad).shortest());
    Tween::to(_camera, segment.duration, {{"x", segment.to.x()}, {"z", segment.to.z()}},
              TweenVars().easing(QEasingCurve::Linear).then([this] { runSegment(); }));
}

void GameScreen::syncSausages()
{
    const auto &sausages = m_rules->sausages();
    for (size_t i = 0; i < sausages.size() && i < m_sausageSprites.size(); ++i) {
        m_sausageSprites[i]->setVisible(sausages[i].visible);
        m_sausageSprites[i]->setY(sausages[i].pos.y());
    }
}

void GameScreen::raceStep()
{
    const RaceRules::SausageStep step = m_rules->checkSausages(_camera->x(), _camera->z());
    syncSausages();
    if (step.pickedUp > 0)
        m_ui->setScore(m_rules->score());
    if (step.starBurst && m_stars)
        m_stars->gotoAndPlay(2);
    if (Global::mic)
        m_rules->stepSpeedVoice(Global::mic->activityLevel());
    else
        m_rules->stepSpeedTouch();
    if (m_rules->stepTime(Ticker::instance().now()))
        m_ui->setTime(m_rules->currentTime());
    if (m_rules->gameEnded()) {
        endRace();
        return;
    }
    renderScene();
}

void GameScreen::endRace()
{
    disconnect(m_frameHandler);
    const int score = int(m_ui->score());
    if (Global::currentContestant)
        Global::currentContestant->setScore(score);
    m_rules->endRace();
    Global::best_score = RaceRules::storeBestScore(m_trackName, score);

    Stage3DProxy *proxy = Global::stage3DProxy;
    QImage last;
    if (proxy) {
        proxy->renderFrame([this] {
            // Nothing is drawn after this frame: the scene's textures go before it is read back,
            // so that the picture (and its texture on the stage) never comes on top of them.
            if (_view->render())
                _view->dispose();
        });
        last = proxy->frameImage();
    }
    if (last.isNull()) {
        last = QImage(int(_stageWidth), int(_stageHeight), QImage::Format_RGB32);
        last.fill(Qt::black);
    }
    const QRect shown(0, 0, _view->width(), _view->height());
    // The frame itself when it is the view's size (it is shared, not copied).
    m_endFrame = new Bitmap(last.rect() == shown ? last : last.copy(shown));
    m_endFrame->setName(QStringLiteral("endFrame"));
    addChildAt(m_endFrame, 0);
    if (proxy) {
        proxy->setVisible(false);
        // The frozen picture stands in for it: its framebuffer (16 MB at 1920 x 1080) can go.
        proxy->releaseFrame();
    }
    setPhase(Phase::Ended);
    Log::line(QStringLiteral("[ GameScreen ] Race over on %1: %2 sausages").arg(m_trackName).arg(score));

    Ticker::instance().callLater(1000, this, [this] {
        m_leavingForScore = true;
        StateManager::stateNamed(QStringLiteral("ScoreScreen"));
    });
}

void GameScreen::purge()
{
    Ticker::instance().cancelOwnedBy(this);
    if (_camera)
        Tween::killTweensOf(_camera);
    if (m_digit)
        Tween::killTweensOf(m_digit);
    if (m_layer) {
        m_layer->dispose();
        delete m_layer;
        m_layer = nullptr;
        m_ui = nullptr;
    }
    disconnect(m_frameHandler);
    Stage3DProxy *proxy = Global::stage3DProxy;
    if (proxy) {
        proxy->clear();
        proxy->setVisible(false);
    }
    if (_view) {
        const bool current = proxy && proxy->makeCurrent();
        _view->dispose();
        delete _view;
        _view = nullptr;
        _camera = nullptr;
        if (current)
            proxy->doneCurrent();
    }
    if (m_endFrame)
        m_endFrame->dispose();
    disconnect(m_sheetWait);
    if (scene::SpritesheetManager::getInstance()) {
        scene::SpritesheetManager::killAll();
        // Sheets still loading would arrive after the race and stay in memory: drop them too.
        if (!scene::SpritesheetManager::getInstance()->pending().isEmpty())
            scene::SpritesheetManager::init();
    }
    Global::screenFreeze = QImage();
    // Left before the race's own end (the back key): the race music must not play on.
    if (!m_leavingForScore)
        SoundEmbed::stop_sounds();
    State::purge();
}
