#pragma once

#include "CamPoint.h"
#include "SceneMapping.h"

#include <QString>
#include <QVector>
#include <QVector3D>
#include <cstdint>
#include <vector>

// The rules of one race, without any drawing: speed from the microphone or from taps, the
// camera's segments along the path, sausages dropping and being picked up, the clock and the
// best score. The race screen drives it every frame and shows what it says.
class RaceRules
{
public:
    static constexpr int32_t MIN_SPEED = 10;
    static constexpr int32_t MAX_SPEED = 100;

    // The race scale for a screen's scale factor: 0.25, 0.5, 0.75 or 1 (bounds inclusive).
    static double raceScale(double scaleFactor);

    struct Sausage
    {
        QVector3D pos;       // y is the current height
        double restingY = 0; // where it lies on the ground
        bool visible = false;
    };

    // One camera movement: from one path point to the next.
    struct Segment
    {
        QVector3D from;
        QVector3D to;
        double duration = 0; // seconds
        double heading = 0;  // degrees about the vertical axis, facing to from from
    };

    // What one frame's sausage check did.
    struct SausageStep
    {
        int pickedUp = 0;
        bool reappeared = false; // the first lap ended: every sausage is back on the ground
        bool starBurst = false;  // a pick-up that was not the race's first
    };

    RaceRules(double raceScale, double gameTime, SceneMapping mapping);

    // Path, set once the track clip has been read; the lap list starts as the path plus point 0.
    void setCamPoints(QVector<CamPoint> points);
    const QVector<CamPoint> &camPoints() const { return _camPoints; }
    const QVector<CamPoint> &camPointsLap() const { return _camPointsLap; }

    // The start: takes point 0 off the lap list; the camera stands at point 1 facing the way
    // from point 0 to point 1.
    Segment placeAtStart(double cameraHeight);
    // The next segment from the lap list (rebuilt after a lap), at the speed sampled now.
    Segment nextSegment(double cameraHeight);

    // Sausages, in track-clip child order.
    int addSausage(QVector3D pos, double restingY);
    const std::vector<Sausage> &sausages() const { return m_sausages; }
    const QVector<int> &waiting() const { return _collectables; }
    const QVector<int> &collected() const { return _collectablesCollected; }
    SausageStep checkSausages(double cameraX, double cameraZ);

    // Touch mode: a press and a release anywhere.
    void tapUp();
    // One frame of speed: voice mode with the microphone's level (0-100), or touch mode.
    void stepSpeedVoice(int activityLevel);
    void stepSpeedTouch();

    void startRace(qint64 nowMs);
    bool started() const { return _startTime != 0; }
    // One frame of the clock; true when the shown time changed (currentTime() is the new one).
    // Marks the race ended when the time is up.
    bool stepTime(qint64 nowMs);
    double currentTime() const { return _currentTime; }
    void setCurrentTime(double t) { _currentTime = t; }
    void endRace() { _gameEnded = true; }

    // Stores the score as the track's best when it reaches it (>=); returns whether it did.
    // Only "Track1", "Track2" and "Track3" have a stored best.
    static bool storeBestScore(const QString &trackName, int score);
    // 1 to 3 for "Track1" to "Track3", the tracks with a stored best; 0 for any other name.
    static int trackNumber(const QString &trackName);

    int score() const { return m_score; }

    int32_t speed() const { return _speed; }
    // The speed the next segment is timed with (as if sampled now).
    void setSpeed(int32_t speed) { _speed = speed; }
    double clickVelocity() const { return _click_vel; }
    double startTime() const { return _startTime; }
    double elapsedTime() const { return _elapsedTime; }
    bool firstLap() const { return _firstLap; }
    bool sausageStart() const { return _sausageStart; }
    bool gameEnded() const { return _gameEnded; }
    double gameTime() const { return _gameTime; }
    double droppingRange() const { return _droppingRange; }
    double collisionRange() const { return _collisionRange; }

private:
    void examine(int index, SausageStep &step);

    int32_t _speed = 100;
    double _click_vel = 0;
    double _startTime = 0;
    double _elapsedTime = 0;
    double _currentTime = 0;
    bool _firstLap = true;
    bool _sausageStart = false;
    bool _gameEnded = false;
    const double _gameTime;
    const double _droppingRange;
    const double _collisionRange;

    double m_s;
    SceneMapping m_mapping;
    QVector<CamPoint> _camPoints;
    QVector<CamPoint> _camPointsLap;
    std::vector<Sausage> m_sausages;
    QVector<int> _collectables;
    QVector<int> _collectablesCollected;
    int m_score = 0;
    double m_cameraX = 0;
    double m_cameraZ = 0;
};
