#pragma once

#include "RaceRules.h"
#include "core/State.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <memory>
#include <vector>

class Bitmap;
class Camera3D;
class Clip;
class GameScreenUI;
class Gpu2DLayer;
class Object3D;
class Sprite3D;
class TextureMaterial;
class View3D;

// The race screen. It shows the still image of the screen that started the race while it
// loads the track's spritesheets, builds the 3D scene from the track clip (ground tiles, props,
// hidden sausages, clouds) behind its display tree, counts down from three and runs the race:
// the camera follows the track's path at a speed from the microphone or from taps, sausages
// drop and are picked up, and after the race time the score is stored, the last frame frozen
// and the score screen follows. RaceRules holds the rules; this class shows what they say.
class GameScreen : public State
{
    Q_OBJECT
public:
    enum class Phase { Loading, Building, Countdown, Running, Ended };

    GameScreen();
    ~GameScreen() override;
    void onReady() override;
    void purge() override;

    Phase phase() const { return m_phase; }
    const RaceRules &rules() const { return *m_rules; }
    double raceScale() const { return m_s; }
    GameScreenUI *ui() const { return m_ui; }
    View3D *view() const { return _view; }
    Camera3D *camera() const { return _camera; }
    Clip *dog() const { return _dog; }
    Clip *track() const { return _track; }
    // The billboards of the sausages, in the order RaceRules numbers them.
    const std::vector<Sprite3D *> &sausageSprites() const { return m_sausageSprites; }
    const QStringList &spritesheetNames() const { return m_sheetNames; }
    int groundTileCount() const { return m_groundTiles; }
    int materialCount() const { return int(m_materialCache.size()); }
    Bitmap *endFrame() const { return m_endFrame; }

    // The camera path's far plane and the camera's near plane for a track clip.
    static double farPlaneFor(double clipWidth, double clipHeight);

signals:
    void phaseChanged(Phase phase);

private:
    struct CachedMaterial
    {
        TextureMaterial *material = nullptr;
        QSize size;
    };

    void setPhase(Phase phase);
    void sheetsLoaded();
    void overlayReady();
    void createView();
    void buildGround();
    void createObjects();
    void createClouds();
    void placeCamera();
    void uploadScene();
    void startSequence();
    void placeDog();
    void animNumber(int index);
    void startRace();
    void raceStep();
    void renderScene();
    void runSegment();
    void syncSausages();
    void endRace();
    CachedMaterial materialFor(QHash<QString, CachedMaterial> &cache, const QString &sheet, const QString &frame);
    void pressed();
    void released();

    const double m_s;
    const double _camStartY3rdPerson;
    double _camStartY;
    const double _gameTime;
    const int _dogNo;
    const QString m_trackName;
    const QStringList m_numbers = {QStringLiteral("Three"), QStringLiteral("Two"), QStringLiteral("One")};
    Phase m_phase = Phase::Loading;

    std::unique_ptr<RaceRules> m_rules;
    Clip *_track = nullptr;
    QStringList m_sheetNames;
    Bitmap *m_freeze = nullptr;
    Clip *m_loader = nullptr;
    Clip *m_stars = nullptr;
    Clip *_dog = nullptr;
    Clip *m_digit = nullptr;
    Clip *m_click = nullptr;
    Bitmap *m_endFrame = nullptr;

    View3D *_view = nullptr;
    Camera3D *_camera = nullptr;
    Gpu2DLayer *m_layer = nullptr;
    GameScreenUI *m_ui = nullptr;
    Object3D *m_objects = nullptr;
    Object3D *m_clouds = nullptr;
    QHash<QString, CachedMaterial> m_materialCache;
    QHash<QString, CachedMaterial> m_cloudCache;
    std::vector<Sprite3D *> m_sausageSprites;
    int m_groundTiles = 0;

    QMetaObject::Connection m_frameHandler;
    QMetaObject::Connection m_sheetWait;
    bool m_leavingForScore = false;
};
